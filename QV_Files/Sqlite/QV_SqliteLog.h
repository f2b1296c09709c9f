#pragma once
// SQLite's error log routed into the product's log, installed once per process. It must be installed before
// SQLite is first used: afterwards SQLite refuses (21) and the refusal is logged.

// Installs the hook; answers SQLite's result (0 success).
int QV_installSqliteLog();
// The hook itself: ignores the recovered-journal and automatic-index notices (283, 284), logs everything else.
void sqliteLogCallback(void* context, int code, const char* message);
