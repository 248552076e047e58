-- User database, layer 14.0.0: no change of structure since 13.0.0; the data version
-- follows the product version.

UPDATE ACCVERSION SET MAJOR = 14, MINOR1 = 0, MINOR2 = 0 WHERE REC = 1;
COMMIT;
