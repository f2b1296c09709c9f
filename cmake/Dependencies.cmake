# Debian packages the build uses (scripts/install-deps installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem iostreams system thread)
find_package(fmt REQUIRED)
find_package(ZLIB REQUIRED)
find_package(utf8cpp REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
# Preset files: XML property lists and the msgpack chunks of NKS files.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
find_package(msgpack CONFIG REQUIRED)
# The preset library's databases.
find_package(SQLite3 3.40 REQUIRED)
