#pragma once
// A statement prepared for one call and bound in order from index 1; rows and completion come back from step, any
// other result code is thrown as the wrapper's exception.
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "QV_Files/Sqlite/QV_Sqlite.h"

namespace QV_Sqlite {

class Query {
public:
    Query(Database& connection, const std::string& sql) : statement(connection, sql) {}

    Query& bind(int64_t value) {
        check(sqlite3_bind_int64(statement.handle(), next++, value));
        return *this;
    }
    Query& bind(const std::string& text) {
        check(sqlite3_bind_text(statement.handle(), next++, text.c_str(), int(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bindNull() {
        check(sqlite3_bind_null(statement.handle(), next++));
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE; anything else throws.
    int step() {
        const int result = sqlite3_step(statement.handle());
        if (result != SQLITE_ROW && result != SQLITE_DONE) throwError(result);
        return result;
    }
    bool done() { return step() == SQLITE_DONE; }
    // Ready to bind again from index 1.
    void rewind() {
        sqlite3_reset(statement.handle());
        sqlite3_clear_bindings(statement.handle());
        next = 1;
    }
    sqlite3_stmt* handle() const { return statement.handle(); }

private:
    static void check(int result) {
        if (result != SQLITE_OK) throwError(result);
    }
    Statement statement;
    int next = 1;
};

// The column as an integer; SQL NULL gives nullValue.
inline int64_t columnInt64(sqlite3_stmt* statement, int column, int64_t nullValue = 0) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL ? nullValue : sqlite3_column_int64(statement, column);
}

}  // namespace QV_Sqlite
