-- System database: the server routines. The file, directory and password routines live in
-- the UDR plugin libzeimon_udr.so (module "zeimon_udr"), which must be installed in the
-- engine's plugins/udr folder before this script runs: Firebird loads the module when an
-- external routine is created. Every path argument is UTF-8 and must lie inside the roots
-- the plugin is configured with.

SET TERM ^ ;

-- MODE FEXIST, FCOPY or FDEL (any case). One row: WBOOL 1 success, 0 failure or refused.
CREATE PROCEDURE FILEOPERATION (
  MODE       VARCHAR(10),
  FILEPATH1  VARCHAR(1024) CHARACTER SET UTF8,
  FILEPATH2  VARCHAR(1024) CHARACTER SET UTF8)
RETURNS (
  WBOOL  INTEGER)
EXTERNAL NAME 'zeimon_udr!fileoperation' ENGINE UDR^

-- MODE DEXIST, MKDIR, RMDIR or RMEMPTY (any case). One row: WBOOL 1 success, 0 failure or refused.
CREATE PROCEDURE DIRECTORYTEST (
  MODE       VARCHAR(10),
  FILEPATH1  VARCHAR(1024) CHARACTER SET UTF8)
RETURNS (
  WBOOL  INTEGER)
EXTERNAL NAME 'zeimon_udr!directorytest' ENGINE UDR^

-- The canonical form of a path, for comparing database names; empty outside the roots.
CREATE PROCEDURE LONGTOSHORTFILENAME (
  LONGNAME  VARCHAR(1024) CHARACTER SET UTF8)
RETURNS (
  SHORTNAME  VARCHAR(1024) CHARACTER SET UTF8)
EXTERNAL NAME 'zeimon_udr!longtoshortfilename' ENGINE UDR^

-- "pbkdf2-sha256$<iterations>$<salt>$<hash>" of a password with a fresh random salt.
CREATE FUNCTION ZR_PASSWORD_HASH (
  PASSWORD  VARCHAR(64) CHARACTER SET UTF8)
RETURNS VARCHAR(160) CHARACTER SET ASCII
EXTERNAL NAME 'zeimon_udr!password_hash' ENGINE UDR^

-- 1 when PASSWORD matches the stored hash, else 0 (also for a NULL or malformed hash).
CREATE FUNCTION ZR_PASSWORD_VERIFY (
  PASSWORD  VARCHAR(64) CHARACTER SET UTF8,
  STORED    VARCHAR(160) CHARACTER SET ASCII)
RETURNS INTEGER
EXTERNAL NAME 'zeimon_udr!password_verify' ENGINE UDR^

-- 1 when STORED is a valid hash made with fewer iterations than a new hash gets, else 0.
CREATE FUNCTION ZR_PASSWORD_NEEDS_REHASH (
  STORED    VARCHAR(160) CHARACTER SET ASCII)
RETURNS INTEGER
EXTERNAL NAME 'zeimon_udr!password_needs_rehash' ENGINE UDR^

-- Operator logon. OPCODE is the typed code (the login code within GROUPID) and PASWORD the
-- typed password, checked against OPERATOR.PASSHASH. One row:
--   NUM -1  no such operator, or the password does not match (LOGINCODE and JOBLEVEL 0)
--   NUM -3  the operator (GROUPID * 10000 + OPCODE) is logged on already
--   NUM  0  logged on
--   NUM  1  logged on as an administrator (JOBLEVEL 9)
-- A logon is recorded in LOGONUSERLIST with the attachment that made it. A row whose
-- attachment no longer exists was left by a program that ended without logging off: it is
-- removed first, so that operator can log on again.
-- A missing operator (or one without a hash) is checked against a hash of the same cost, so
-- the time of a refusal does not tell whether the code exists. A hash made with fewer
-- iterations than a new one gets is replaced at the first successful logon.
CREATE PROCEDURE LOGONUSERTEST (
  PCNAME      VARCHAR(64),
  GROUPID     INTEGER,
  OPCODE      INTEGER,
  APPVERSION  INTEGER,
  PASWORD     VARCHAR(64))
RETURNS (
  NUM        INTEGER,
  LOGINCODE  INTEGER,
  JOBLEVEL   INTEGER)
AS
  DECLARE VARIABLE FOUND INTEGER = 0;
  DECLARE VARIABLE STOREDHASH VARCHAR(160) CHARACTER SET ASCII;
  DECLARE VARIABLE LEVEL INTEGER;
  DECLARE VARIABLE FULLCODE INTEGER;
  DECLARE VARIABLE MATCHED INTEGER;
  -- A hash of no one's password, with the iterations of a new hash.
  DECLARE VARIABLE DUMMYHASH VARCHAR(160) CHARACTER SET ASCII =
    'pbkdf2-sha256$600000$AAECAwQFBgcICQoLDA0ODw==$hm4cJYdzSbmqtjrN+neLT5rt0mVDbv0qoaxaM6+hxic=';
BEGIN
  NUM = -1;
  LOGINCODE = 0;
  JOBLEVEL = 0;

  SELECT 1, O.PASSHASH, COALESCE(O.JOBLEVEL, 0)
    FROM OPERATOR O
    WHERE O.GROUPID = :GROUPID AND O.OPCODE = :OPCODE
    INTO :FOUND, :STOREDHASH, :LEVEL;
  IF (FOUND = 0 OR STOREDHASH IS NULL) THEN
  BEGIN
    MATCHED = ZR_PASSWORD_VERIFY(COALESCE(:PASWORD, ''), :DUMMYHASH);
    SUSPEND;
    EXIT;
  END
  -- Once into a variable: COALESCE over the call would run the check twice when it matches.
  MATCHED = ZR_PASSWORD_VERIFY(COALESCE(:PASWORD, ''), :STOREDHASH);
  IF (COALESCE(MATCHED, 0) <> 1) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  IF (ZR_PASSWORD_NEEDS_REHASH(:STOREDHASH) = 1) THEN
    UPDATE OPERATOR O SET O.PASSHASH = ZR_PASSWORD_HASH(COALESCE(:PASWORD, ''))
      WHERE O.GROUPID = :GROUPID AND O.OPCODE = :OPCODE;

  FULLCODE = GROUPID * 10000 + OPCODE;
  BEGIN
    DELETE FROM LOGONUSERLIST L
      WHERE L.OPCODE = :FULLCODE
        AND L.ATTACHMENT_ID IS NOT NULL
        AND NOT EXISTS (SELECT 1 FROM MON$ATTACHMENTS M
                          WHERE M.MON$ATTACHMENT_ID = L.ATTACHMENT_ID);
    IF (EXISTS (SELECT 1 FROM LOGONUSERLIST L WHERE L.OPCODE = :FULLCODE)) THEN
    BEGIN
      NUM = -3;
      SUSPEND;
      EXIT;
    END
    INSERT INTO LOGONUSERLIST (OPCODE, GROUPID, PCNAME, LOGONTIME, APPVERSION, ATTACHMENT_ID)
      VALUES (:FULLCODE, :GROUPID, COALESCE(:PCNAME, ''), CURRENT_TIMESTAMP, :APPVERSION,
              CURRENT_CONNECTION);
    -- Another program logging the same operator on at this moment holds the row.
    WHEN GDSCODE UNIQUE_KEY_VIOLATION, GDSCODE LOCK_CONFLICT, GDSCODE DEADLOCK,
         GDSCODE UPDATE_CONFLICT DO
    BEGIN
      NUM = -3;
      SUSPEND;
      EXIT;
    END
  END

  LOGINCODE = OPCODE;
  JOBLEVEL = LEVEL;
  IF (LEVEL = 9) THEN
    NUM = 1;
  ELSE
    NUM = 0;
  SUSPEND;
END^

SET TERM ; ^
