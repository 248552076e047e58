-- User database (qxacc.fdb) of one data set, base layer: version 10.0.0.
-- The database is created with dialect 3 and the default character set SJIS_0208. Amounts
-- are NUMERIC(18,4) (yen with four decimals). Columns that older data sets lack are added by
-- the later layers (v10_1_0, v11_0_1, v12_0_0, v13_0_0), so a data set of every version
-- can be built; v14_0_0 is the current version.
-- The scripts are UTF-8 and run with isql as they stand ("isql-fb -ch UTF8 -i <file>" on a
-- database created as above; the COMMIT lines are for isql). The installer
-- (src/data/schema_installer.cpp) commits every statement on its own.

-- Data version: one row, REC 1, rewritten by every layer.
CREATE TABLE ACCVERSION (
  REC     INTEGER NOT NULL,
  MAJOR   INTEGER DEFAULT 0 NOT NULL,
  MINOR1  INTEGER DEFAULT 0 NOT NULL,
  MINOR2  INTEGER DEFAULT 0 NOT NULL,
  CONSTRAINT PK_ACCVERSION PRIMARY KEY (REC)
);

INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (1, 10, 0, 0);
COMMIT;

-- Basic settings of the data set: one row, REC 1. DATATYPE 1 corporation, 2 individual,
-- 3 medical corporation. SIME is the closing day (1 to 28, 99 month end).
CREATE TABLE ACCDEF1 (
  REC            INTEGER NOT NULL,
  GROUPID        INTEGER DEFAULT 10000,
  DATATYPE       INTEGER DEFAULT 0,
  CODETYPE       INTEGER DEFAULT 0,
  ENTTEXT        VARCHAR(20) DEFAULT '',
  SERIAL         VARCHAR(20) DEFAULT '',
  SHOUGOU        VARCHAR(20) DEFAULT '',
  SKANA          VARCHAR(40) DEFAULT '',
  NENDO          INTEGER DEFAULT 0,
  KISHU          DATE,
  KIMATU         DATE,
  KAISI          DATE,
  SIME           INTEGER DEFAULT 99,
  KAISINO        INTEGER DEFAULT 1,
  SDAI_HASUU1    INTEGER DEFAULT 0,
  SDAI_HASUU2    INTEGER DEFAULT 0,
  SITEN          INTEGER DEFAULT 0,
  BUMON          INTEGER DEFAULT 0,
  TANTOU         INTEGER DEFAULT 0,
  GYOUSHU        VARCHAR(40) DEFAULT '',
  SCODE1         VARCHAR(10) CHARACTER SET ASCII DEFAULT '',
  SCODE2         VARCHAR(10) CHARACTER SET ASCII DEFAULT '',
  POST           VARCHAR(10) DEFAULT '',
  ADD1           VARCHAR(60) DEFAULT '',
  ADD2           VARCHAR(60) DEFAULT '',
  TEL            VARCHAR(20) DEFAULT '',
  AO_ADD1        VARCHAR(60) DEFAULT '',
  AO_ADD2        VARCHAR(60) DEFAULT '',
  AO_KANA        VARCHAR(40) DEFAULT '',
  AO_SIMEI       VARCHAR(40) DEFAULT '',
  AO_GYOUSHU     VARCHAR(40) DEFAULT '',
  AO_YAGO        VARCHAR(40) DEFAULT '',
  AO_KANYU       VARCHAR(40) DEFAULT '',
  AO_TEL         VARCHAR(20) DEFAULT '',
  AO_SHOKUGYO1   VARCHAR(40) DEFAULT '',
  AO_SHOKUGYO2   VARCHAR(40) DEFAULT '',
  MAIL           VARCHAR(128) DEFAULT '',
  zzKISHU        DATE,
  zKISHU         DATE,
  GENGOU_FLG     INTEGER DEFAULT 0,
  GENGOU_HOSEI   INTEGER DEFAULT 0,
  GENGOU_NAME    VARCHAR(10) DEFAULT '',
  YAKUMEI1       VARCHAR(20) DEFAULT '',
  YAKUMEI2       VARCHAR(20) DEFAULT '',
  YAKUMEI3       VARCHAR(20) DEFAULT '',
  OLD_TAX_RATE1  NUMERIC(9,4) DEFAULT 0,
  OLD_TAX_RATE2  NUMERIC(9,4) DEFAULT 0,
  OLD_TAX_RATE3  NUMERIC(9,4) DEFAULT 0,
  OLD_TAX_RATE4  NUMERIC(9,4) DEFAULT 0,
  OLD_TAX_RATE5  NUMERIC(9,4) DEFAULT 0,
  NEW_TAX_RATE1  NUMERIC(9,4) DEFAULT 0,
  NEW_TAX_RATE2  NUMERIC(9,4) DEFAULT 0,
  NEW_TAX_RATE3  NUMERIC(9,4) DEFAULT 0,
  NEW_TAX_RATE4  NUMERIC(9,4) DEFAULT 0,
  NEW_TAX_RATE5  NUMERIC(9,4) DEFAULT 0,
  CHG_DAYS1      DATE,
  CHG_DAYS2      DATE,
  CHG_DAYS3      DATE,
  CHG_DAYS4      DATE,
  CHG_DAYS5      DATE,
  KANSA_FIXDATE  DATE,
  KANSA_DATE     DATE,
  CALCU          INTEGER DEFAULT 0,
  TAXU_HASUU     INTEGER DEFAULT 0,
  TAXH_HASUU     INTEGER DEFAULT 0,
  TAXDEFUH       INTEGER DEFAULT 0,
  TAXKANNI       INTEGER DEFAULT 0,
  TAXJIGYOU      INTEGER DEFAULT 0,
  GENKAPRINT     INTEGER DEFAULT 0,
  KANSA_LOCK     INTEGER DEFAULT 0,
  TEGATADICSW    INTEGER DEFAULT 0,
  CASHFLOWSW     INTEGER DEFAULT 0,
  CONVERT        INTEGER DEFAULT 0,
  SHOUHYOU       INTEGER DEFAULT 0,
  DATALOCK       INTEGER DEFAULT 0,
  FUMEI_KCODE    INTEGER DEFAULT 0,
  GENKA_USE      INTEGER DEFAULT 0,
  GENKA_HWORD1   VARCHAR(20) DEFAULT '',
  GENKA_HWORD2   VARCHAR(20) DEFAULT '',
  GENKA_HWORD3   VARCHAR(20) DEFAULT '',
  GENKA_HWORD4   VARCHAR(20) DEFAULT '',
  GENKA_HWORD5   VARCHAR(20) DEFAULT '',
  PASWORD        VARCHAR(20) DEFAULT '',
  CONSTRAINT PK_ACCDEF1 PRIMARY KEY (REC)
);

-- System accounts by name (現金, 諸口, ...) with their internal account code.
CREATE TABLE ACCDEF2 (
  KNAME  VARCHAR(40) NOT NULL,
  KCODE  INTEGER DEFAULT 0,
  CONSTRAINT PK_ACCDEF2 PRIMARY KEY (KNAME)
);

-- Names of the total groups.
CREATE TABLE ACCTOTALNAME (
  KGROUP    INTEGER NOT NULL,
  PLUSNAME  VARCHAR(40) DEFAULT '',
  CONSTRAINT PK_ACCTOTALNAME PRIMARY KEY (KGROUP)
);

-- Account master: internal code, the code the user sees, the name.
CREATE TABLE KAMOKUMST (
  KCODE     INTEGER NOT NULL,
  USERCODE  VARCHAR(10) DEFAULT '',
  KNAME     VARCHAR(40) DEFAULT '',
  CONSTRAINT PK_KAMOKUMST PRIMARY KEY (KCODE)
);

-- Departments; the row with an empty BCODE is not a department.
CREATE TABLE BUMONMST (
  BCODE  VARCHAR(10) NOT NULL,
  BNAME  VARCHAR(40) DEFAULT '',
  CONSTRAINT PK_BUMONMST PRIMARY KEY (BCODE)
);

-- Branches; the row with an empty SCODE is not a branch. SIWAKECOUNT is the number of valid
-- journal entries of the branch (their sum is the data set's valid journal count).
CREATE TABLE SISETUMST (
  SCODE        VARCHAR(10) NOT NULL,
  SNAME        VARCHAR(40) DEFAULT '',
  SIWAKECOUNT  INTEGER DEFAULT 0,
  CONSTRAINT PK_SISETUMST PRIMARY KEY (SCODE)
);

-- The branch an operator (operator code) works in by default.
CREATE TABLE OPDEFSISETU (
  OPCODE  INTEGER NOT NULL,
  SCODE   VARCHAR(10) DEFAULT '',
  CONSTRAINT PK_OPDEFSISETU PRIMARY KEY (OPCODE)
);

-- The branches an operator (operator code) may use.
CREATE TABLE OPLICENSE (
  OPCODE  INTEGER NOT NULL,
  SCODE   VARCHAR(10) NOT NULL,
  CONSTRAINT PK_OPLICENSE PRIMARY KEY (OPCODE, SCODE)
);

-- Typed settings of the data set.
CREATE TABLE ACCREG (
  AGROUP  VARCHAR(40) NOT NULL,
  ACODE   VARCHAR(40) NOT NULL,
  ATYPE   VARCHAR(10) DEFAULT '',
  ATEXT   VARCHAR(1024) DEFAULT '',
  CONSTRAINT PK_ACCREG PRIMARY KEY (AGROUP, ACODE)
);

-- Pictures and memos of the data set.
CREATE TABLE ACCREG_BLOB_BINARY (
  FGROUP  VARCHAR(40) NOT NULL,
  FKEY    VARCHAR(40) NOT NULL,
  FTYPE   VARCHAR(10) DEFAULT '',
  FVALUE  BLOB SUB_TYPE 0,
  CONSTRAINT PK_ACCREG_BLOB_BINARY PRIMARY KEY (FGROUP, FKEY)
);

-- Journal entries. Every row counts in the total journal count; DELFLG 1 marks a changed or
-- deleted entry, which does not count as valid.
CREATE TABLE SIWAKE (
  REC       INTEGER NOT NULL,
  SCODE     VARCHAR(10) DEFAULT '',
  DENDATE   DATE,
  KARIKCODE INTEGER DEFAULT 0,
  KASIKCODE INTEGER DEFAULT 0,
  KINGAKU   NUMERIC(18,4) DEFAULT 0,
  TEKIYOU   VARCHAR(40) DEFAULT '',
  DELFLG    INTEGER DEFAULT 0,
  CONSTRAINT PK_SIWAKE PRIMARY KEY (REC)
);

-- Depreciable-asset register. GSHOUHOU is the depreciation method (1 straight-line,
-- 2 declining-balance, 3 equal instalments, 4 lump-sum, 5 small-amount, 6 lease).
-- SYUTODATE 1899-12-30 (day 0) means the acquisition date is not set.
CREATE TABLE KS_SISAN (
  REC                        INTEGER NOT NULL,
  KANRI                      INTEGER DEFAULT 0,
  KCODE                      INTEGER DEFAULT 0,
  GSHOUHOU                   INTEGER DEFAULT 0,
  MEISYOU                    VARCHAR(40) DEFAULT '',
  SYUTODATE                  DATE DEFAULT '1899-12-30',
  SYOUKIKANSTR               INTEGER DEFAULT 0,
  SYOUKIKANEND               INTEGER DEFAULT 0,
  TAIYOUYY                   INTEGER DEFAULT 0,
  SYUTOKIN                   NUMERIC(18,4) DEFAULT 0,
  MATUMISYOUKIN              NUMERIC(18,4) DEFAULT 0,
  SYOUKINKEI                 NUMERIC(18,4) DEFAULT 0,
  FUTUSYOUKIN                NUMERIC(18,4) DEFAULT 0,
  WARISYOUKIN                NUMERIC(18,4) DEFAULT 0,
  KISOKIN                    NUMERIC(18,4) DEFAULT 0,
  SYOURITU                   DOUBLE PRECISION DEFAULT 0,
  SYUTOKUKAGAKUCHOSEI        NUMERIC(18,4) DEFAULT 0,
  KAITEISYUTOKUKAGAKU        NUMERIC(18,4) DEFAULT 0,
  ISINPKAITEISYUTOKUKAGAKU   INTEGER DEFAULT 0,
  KAITEISYUTOKUKAGAKU_INPUT  NUMERIC(18,4) DEFAULT 0,
  ZANKAHOSYOUGAKU            NUMERIC(18,4) DEFAULT 0,
  CONSTRAINT PK_KS_SISAN PRIMARY KEY (REC)
);

-- The register is read one method at a time in management-number order; with this index the
-- engine hands the rows over in that order instead of sorting them, which would take memory
-- and temporary space in proportion to the register.
CREATE INDEX IX_KS_SISAN_GSHOUHOU ON KS_SISAN (GSHOUHOU, KANRI, REC);

-- Processing history: one row per opening of a dialog by an operator (operator code). A row
-- with no CLOSETIME is a dialog that is open now; OPINF_DELETE ends it with its STATE.
CREATE TABLE OPINF (
  REC        INTEGER GENERATED BY DEFAULT AS IDENTITY,
  OPCODE     INTEGER NOT NULL,
  JOBNAME    VARCHAR(80) NOT NULL,
  PCNAME     VARCHAR(64) DEFAULT '',
  OPENTIME   TIMESTAMP,
  CLOSETIME  TIMESTAMP,
  STATE      VARCHAR(20),
  CONSTRAINT PK_OPINF PRIMARY KEY (REC)
);

SET TERM ^ ;

-- Ends the operator's open rows of a job: each gets STATE and the current time as CLOSETIME.
-- A dialog calls it with "エラー終了" when it opens (so a row left open by a program that
-- ended abnormally is closed as an error) and with "正常終了" when it closes.
CREATE PROCEDURE OPINF_DELETE (
  OPCODE   INTEGER,
  JOBNAME  VARCHAR(80),
  STATE    VARCHAR(20))
AS
BEGIN
  UPDATE OPINF O
    SET O.STATE = :STATE, O.CLOSETIME = CURRENT_TIMESTAMP
    WHERE O.OPCODE = :OPCODE AND O.JOBNAME = :JOBNAME AND O.CLOSETIME IS NULL;
END^

SET TERM ; ^
