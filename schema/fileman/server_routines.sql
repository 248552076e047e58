-- File-manager database: the routines that read and write files on the data server. They
-- live in the UDR plugin libzeimon_udr.so (module "zeimon_udr"), which must be installed in
-- the engine's plugins/udr folder before this script runs. Paths are UTF-8 and must lie
-- inside the roots the plugin is configured with, else the call fails.

SET TERM ^ ;

-- The bytes of a file on the server.
CREATE FUNCTION SP_FILETOBLOB (
  FILEPATH  VARCHAR(1024) CHARACTER SET UTF8)
RETURNS BLOB SUB_TYPE 0
EXTERNAL NAME 'zeimon_udr!filetoblob' ENGINE UDR^

-- Writes CONTENT to a file on the server (replacing it) and returns the number of bytes.
CREATE FUNCTION SP_BLOBTOFILE (
  FILEPATH  VARCHAR(1024) CHARACTER SET UTF8,
  CONTENT   BLOB SUB_TYPE 0)
RETURNS BIGINT
EXTERNAL NAME 'zeimon_udr!blobtofile' ENGINE UDR^

SET TERM ; ^
