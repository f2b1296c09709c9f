/*
 * Expands the header's table of result codes twice, once into the exception classes' destructors
 * and once into the switch by which throwError picks a class, so a row added there reaches both.
 */
#include "QV_Files/Sqlite/QV_SqliteExceptions.h"

#include <sqlite3.h>

// The table holds bare numbers, so four of them are checked against sqlite3.h at compile time.
static_assert(SQLITE_ERROR == 1 && SQLITE_BUSY == 5 && SQLITE_CANTOPEN == 14 && SQLITE_NOTADB == 26,
              "the class table follows SQLite's primary result codes");

namespace QV_Sqlite {

sqlite_exception::~sqlite_exception() = default;

namespace exceptions {
#define QV_SQLITE_DEFINE_DESTRUCTOR(code, name) name::~name() = default;
QV_SQLITE_RESULT_CODES(QV_SQLITE_DEFINE_DESTRUCTOR)
#undef QV_SQLITE_DEFINE_DESTRUCTOR
}  // namespace exceptions

void throwError(int const& code) {
    char const* message = sqlite3_errstr(code);
    switch (code) {
#define QV_SQLITE_THROW_CASE(value, name) \
    case value:                           \
        throw exceptions::name(message);
        QV_SQLITE_RESULT_CODES(QV_SQLITE_THROW_CASE)
#undef QV_SQLITE_THROW_CASE
        default:
            throw sqlite_exception(message);
    }
}

}  // namespace QV_Sqlite
