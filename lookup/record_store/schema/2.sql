-- The time of each name's latest record beside it: a record kept later is compared with it there,
-- without a look into records for every name kept again.
ALTER TABLE latest ADD COLUMN asked_at INTEGER NOT NULL DEFAULT 0;
UPDATE latest SET asked_at = (SELECT asked_at FROM records WHERE records.id = latest.record_id);
