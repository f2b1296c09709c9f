/*
 * Holds the connection's trace callback from construction to destruction, so the connection must
 * outlive the object. SQLite keeps one such callback per connection, and a second trace would
 * replace the first.
 */
#pragma once
// Records the text of every statement a connection starts to run.
#include <sqlite3.h>

#include <string>
#include <vector>

class StatementTrace {
public:
    explicit StatementTrace(sqlite3* connection) : connection(connection) {
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &StatementTrace::record, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(connection, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    const std::vector<std::string>& statements() const { return texts; }

private:
    static int record(unsigned, void* context, void* statement, void*) {
        auto* trace = static_cast<StatementTrace*>(context);
        // The text is copied, with its placeholders unfilled, because SQLite frees the original
        // with the statement.
        trace->texts.emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }
    sqlite3* connection;
    std::vector<std::string> texts;
};
