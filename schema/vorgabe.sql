-- Shared presets database VORGABE.mdb: the import presets PLOVA_VE1 and PLOVA_VE2.
--
-- Conventions the access layer (src/platform/Connection.cpp) relies on:
-- - every CHECK constraint is named <table>_<column>_<kind>; a refused value is reported under its column;
-- - kind bool: INTEGER 0/1, NOT NULL, default 0 (so that [X]=true works); int16 / int32: INTEGER in the
--   16-bit / 32-bit range; single: REAL in the single-precision range; len: TEXT of at most n characters;
-- - text compares and sorts without regard to letter case (COLLATE NOCASE).
-- Tables are STRICT: a value the column cannot take is refused, never stored as something else.
-- The file is opened with journal_mode DELETE and synchronous FULL by every connection.

-- Import presets: one row per preset.
CREATE TABLE [PLOVA_VE1] (
    [IDK] INTEGER CONSTRAINT PLOVA_VE1_IDK_int32 CHECK ([IDK] BETWEEN -2147483648 AND 2147483647),
    [AKVK] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE1_AKVK_len CHECK (length([AKVK]) <= 50),
    [ZL] INTEGER CONSTRAINT PLOVA_VE1_ZL_int16 CHECK ([ZL] BETWEEN -32768 AND 32767),
    [DATUM] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE1_DATUM_len CHECK (length([DATUM]) <= 50),
    [UHRZEIT] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE1_UHRZEIT_len CHECK (length([UHRZEIT]) <= 50),
    [KENZ1NR] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE1_KENZ1NR_len CHECK (length([KENZ1NR]) <= 50),
    [KENZ1KZ] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE1_KENZ1KZ_len CHECK (length([KENZ1KZ]) <= 50),
    [TZS] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE1_TZS_len CHECK (length([TZS]) <= 50),
    [TZZ] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE1_TZZ_len CHECK (length([TZZ]) <= 50)
) STRICT;
CREATE INDEX [PLOVA_VE1_IDK] ON [PLOVA_VE1] ([IDK]);

-- Import preset slots: one row per quantity to import.
CREATE TABLE [PLOVA_VE2] (
    [IDK] INTEGER CONSTRAINT PLOVA_VE2_IDK_int32 CHECK ([IDK] BETWEEN -2147483648 AND 2147483647),
    [MNR] INTEGER CONSTRAINT PLOVA_VE2_MNR_int16 CHECK ([MNR] BETWEEN -32768 AND 32767),
    [SPALTE] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE2_SPALTE_len CHECK (length([SPALTE]) <= 50),
    [POSITION] INTEGER CONSTRAINT PLOVA_VE2_POSITION_int32 CHECK ([POSITION] BETWEEN -2147483648 AND 2147483647),
    [PRAEFIX] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE2_PRAEFIX_len CHECK (length([PRAEFIX]) <= 50),
    [SUFFIX] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE2_SUFFIX_len CHECK (length([SUFFIX]) <= 50),
    [FAKTOR] REAL CONSTRAINT PLOVA_VE2_FAKTOR_single CHECK ([FAKTOR] BETWEEN -3.402823466e38 AND 3.402823466e38),
    [FORMAT] TEXT COLLATE NOCASE CONSTRAINT PLOVA_VE2_FORMAT_len CHECK (length([FORMAT]) <= 50)
) STRICT;
CREATE INDEX [PLOVA_VE2_IDK_MNR] ON [PLOVA_VE2] ([IDK], [MNR]);
