#!/usr/bin/env bash
# Builds a benchmark environment in FOLDER: the product's common folder with its settings file,
# system database and registry file (zeimon-admin init), operator 10 with the password
# "bench-admin", and one data set in slot 1 (fiscal year 2023-04-01 to 2024-03-31) whose asset
# register holds COUNT synthetic assets with the real schema. The six depreciation methods are
# mixed as in real registers: 40% straight-line, 30% declining balance, 10% lump sums, 10% small
# amounts (acquired within the year), 5% leases and 5% equal instalments; acquisition dates from
# 1990 on, so both the old and the new rules occur; every fifth asset has a long mixed-width name.
#   bench/make_data_set.sh COUNT FOLDER
# The programs are taken from ZR_BENCH_BIN (default: build-bench/bin of this tree).
set -euo pipefail

if [ $# -ne 2 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 COUNT FOLDER" >&2
  exit 2
fi
count=$1
folder=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZR_BENCH_BIN:-$root/build-bench/bin}

mkdir -p "$folder/common"
export ZEIMON_COMMON_APPDATA="$folder/common"
export ZEIMON_REGISTRY="$folder/registry.ini"
# The administrator made by init logs on for what follows (and for an init over an earlier run).
export ZEIMON_ADMIN_CODE=10 ZEIMON_PASSWORD=bench-admin
ZEIMON_ADMIN_PASSWORD=bench-admin "$bin/zeimon-admin" init --force >/dev/null
"$bin/zeimon-admin" create-dataset --slot 1 --name ベンチマーク --shougou ベンチ商事 \
  --kishu 2023-04-01 --kimatu 2024-03-31 >/dev/null

database="$ZEIMON_COMMON_APPDATA/corvel/vovizavorad/data/0001/qxacc.fdb"
isql-fb -q -ch UTF8 -user SYSDBA "$database" <<SQL
UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9100, '9100', '建物') MATCHING (KCODE);
UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9110, '9110', '工具器具備品') MATCHING (KCODE);
UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9120, '9120', '車両運搬具') MATCHING (KCODE);
DELETE FROM KS_SISAN;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE R INTEGER;
  DECLARE M INTEGER;
BEGIN
  WHILE (I < $count) DO
  BEGIN
    R = MOD(I, 20);
    M = CASE WHEN R < 8 THEN 1 WHEN R < 14 THEN 2 WHEN R < 16 THEN 4 WHEN R < 18 THEN 5
             WHEN R = 18 THEN 6 ELSE 3 END;
    INSERT INTO KS_SISAN (REC, KANRI, KCODE, GSHOUHOU, MEISYOU, SYUTODATE, SYOUKIKANSTR, SYOUKIKANEND,
      TAIYOUYY, SYUTOKIN, MATUMISYOUKIN, SYOUKINKEI, FUTUSYOUKIN, WARISYOUKIN, KISOKIN, SYOURITU,
      SYUTOKUKAGAKUCHOSEI, KAITEISYUTOKUKAGAKU, ISINPKAITEISYUTOKUKAGAKU, KAITEISYUTOKUKAGAKU_INPUT,
      ZANKAHOSYOUGAKU, TEIRITU250, TEIRITU200)
    VALUES (:I + 1, :I + 1, 9100 + MOD(:I, 3) * 10, :M,
      IIF(MOD(:I, 5) = 0, '本社工場 第' || :I || '号機 ﾌｫｰｸﾘﾌﾄ', 'パソコン ' || :I),
      IIF(:M = 5, DATEADD(MOD(:I, 365) DAY TO DATE '2023-04-01'),
          DATEADD(MOD(:I * 37, 12000) DAY TO DATE '1990-01-01')),
      1, 12, MOD(:I, 48) + 2, 1000000 + :I * 13, 600000 + :I, 120000 + MOD(:I, 1000), 110000,
      10000 + MOD(:I, 1000), 720000 + :I, 0.2, 0, 500000, 0, 0, IIF(:M = 6, 10000, 0), MOD(:I, 2), 0);
    I = I + 1;
  END
END^
SET TERM ; ^
COMMIT;
SQL
echo "$folder: slot 1 holds $count assets ($database)"
