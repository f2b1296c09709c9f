#pragma once
// SQLite failures as exceptions: one class per primary result code, each derived directly from sqlite_exception.
// The message is always SQLite's own text for the code.
#include <stdexcept>

namespace QV_Sqlite {

class sqlite_exception : public std::runtime_error {
public:
    explicit sqlite_exception(char const* message) : std::runtime_error(message) {}
    ~sqlite_exception() override;
};

// X(result code, class name) for the primary result codes 1 to 26.
#define QV_SQLITE_RESULT_CODES(X) \
    X(1, error)                   \
    X(2, internal)                \
    X(3, perm)                    \
    X(4, abort)                   \
    X(5, busy)                    \
    X(6, locked)                  \
    X(7, nomem)                   \
    X(8, readonly)                \
    X(9, interrupt)               \
    X(10, ioerr)                  \
    X(11, corrupt)                \
    X(12, notfound)               \
    X(13, full)                   \
    X(14, cantopen)               \
    X(15, protocol)               \
    X(16, empty)                  \
    X(17, schema)                 \
    X(18, toobig)                 \
    X(19, constraint)             \
    X(20, mismatch)               \
    X(21, misuse)                 \
    X(22, nolfs)                  \
    X(23, auth)                   \
    X(24, format)                 \
    X(25, range)                  \
    X(26, notadb)

namespace exceptions {

#define QV_SQLITE_DECLARE_EXCEPTION(code, name)                                 \
    class name : public sqlite_exception {                                      \
    public:                                                                     \
        explicit name(char const* message) : sqlite_exception(message) {}      \
        ~name() override;                                                       \
    };
QV_SQLITE_RESULT_CODES(QV_SQLITE_DECLARE_EXCEPTION)
#undef QV_SQLITE_DECLARE_EXCEPTION

}  // namespace exceptions

// Throws the class of the code as it stands (an extended code such as 266 is not masked to its primary code and
// throws sqlite_exception itself, as do 0, 100 and 101), with sqlite3_errstr(code) as the message.
[[noreturn]] void throwError(int const& code);

}  // namespace QV_Sqlite
