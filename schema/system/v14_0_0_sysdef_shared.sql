-- System database, layer 14.0.0 (shared data settings of an operator): SYSDEF keeps whether
-- shared data sets are fetched and stored without asking (SharedAutoSync), the data place the
-- data selection showed last (DataPlaceRec) and whether the shared area list is rebuilt every
-- time it opens (ServerListAutoUpdate). Written as changes, so it also upgrades a database
-- built before it (zeimon-admin upgrade); existing operators get 0 for all three.

ALTER TABLE SYSDEF ADD SharedAutoSync INTEGER DEFAULT 0;
ALTER TABLE SYSDEF ADD DataPlaceRec INTEGER DEFAULT 0;
ALTER TABLE SYSDEF ADD ServerListAutoUpdate INTEGER DEFAULT 0;
COMMIT;

UPDATE SYSDEF SET SharedAutoSync = 0 WHERE SharedAutoSync IS NULL;
UPDATE SYSDEF SET DataPlaceRec = 0 WHERE DataPlaceRec IS NULL;
UPDATE SYSDEF SET ServerListAutoUpdate = 0 WHERE ServerListAutoUpdate IS NULL;
COMMIT;
