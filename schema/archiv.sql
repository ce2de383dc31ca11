-- Shared database ARCHIV.mdb of the suite: the hand-over table ADMIN.
--
-- Conventions the access layer (src/platform/Connection.cpp) relies on:
-- - every CHECK constraint is named <table>_<column>_<kind>; a refused value is reported under its column;
-- - kind bool: INTEGER 0/1, NOT NULL, default 0 (so that [X]=true works); int16 / int32: INTEGER in the
--   16-bit / 32-bit range; single: REAL in the single-precision range; len: TEXT of at most n characters;
-- - text compares and sorts without regard to letter case (COLLATE NOCASE).
-- Tables are STRICT: a value the column cannot take is refused, never stored as something else.
-- The file is opened with journal_mode DELETE and synchronous FULL by every connection.

-- Hand-over with the frame program: one row per user.
CREATE TABLE [ADMIN] (
    [BENUTZER] TEXT COLLATE NOCASE CONSTRAINT ADMIN_BENUTZER_len CHECK (length([BENUTZER]) <= 50),
    [PROG] TEXT COLLATE NOCASE CONSTRAINT ADMIN_PROG_len CHECK (length([PROG]) <= 50),
    [PROJEKTSPFAD] TEXT COLLATE NOCASE CONSTRAINT ADMIN_PROJEKTSPFAD_len CHECK (length([PROJEKTSPFAD]) <= 255),
    [PROJEKT] TEXT COLLATE NOCASE CONSTRAINT ADMIN_PROJEKT_len CHECK (length([PROJEKT]) <= 50),
    [BEARBEITER] TEXT COLLATE NOCASE CONSTRAINT ADMIN_BEARBEITER_len CHECK (length([BEARBEITER]) <= 50)
) STRICT;
CREATE INDEX [ADMIN_BENUTZER] ON [ADMIN] ([BENUTZER]);
