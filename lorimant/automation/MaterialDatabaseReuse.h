// A journal replayed where it was written finds the material database its
// CreateDatabase line made the first time. The database is used again,
// never rebuilt, when it holds exactly the rows the journal's next lines
// create; its rows are never destroyed.
#pragma once

#include "platform/core/CString.h"

class CSQLDatabase;
struct MaterialRecord;

// True when the running macro's calls after the current one (up to the next
// CreateDatabase, ConnectDatabase or FileOpen) leave exactly the metals that
// the material database file holds, value for value. False outside a macro,
// for a file that is not a material database, and for calls whose arguments
// are not written out as values. Outside a macro run: false.
bool DatabaseHoldsRowsAhead(const CString& file);

// Marks file as the database a running macro's CreateDatabase found and
// uses again: until that run ends, AddMaterialDef stores over a row of its
// name there (the journal's next lines lead to the rows it holds).
void UseDatabaseAgainInThisRun(const CString& file);
// True when the running macro uses file again (UseDatabaseAgainInThisRun).
bool DatabaseUsedAgainInThisRun(const CString& file);

// True when the stored metal of record's name in db equals the record, as
// the database keeps both (texts, the isotropic flag and the 37 numbers).
bool StoredRecordEquals(CSQLDatabase& db, MaterialRecord& record);
