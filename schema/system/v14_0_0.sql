-- System database, layer 14.0.0: no change of structure since 12.0.0; the version follows
-- the product version.

UPDATE VERSION SET MAJOR = 14, MINOR1 = 0, MINOR2 = 0 WHERE REC = 1;
COMMIT;
