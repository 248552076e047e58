-- File-manager database (qxfileman.fdb): the hand-over table for whole files between a
-- program and the data server. A program keys its row with its own transfer key and deletes
-- the row when the transfer is done.

CREATE TABLE FILETRANS (
  CONTENT_ID  VARCHAR(40) NOT NULL,
  CONTENT     BLOB SUB_TYPE 0,
  CONSTRAINT PK_FILETRANS PRIMARY KEY (CONTENT_ID)
);
