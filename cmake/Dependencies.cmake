# Debian packages the build uses (scripts/install-deps installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem iostreams system thread)
find_package(fmt REQUIRED)
find_package(ZLIB REQUIRED)
find_package(utf8cpp REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
# The offline wavetable analysis: double-precision transforms and dense linear algebra.
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
# Preset files: XML property lists and the msgpack chunks of NKS files.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
find_package(msgpack CONFIG REQUIRED)
# Favourites files are JSON.
find_package(nlohmann_json 3.11 REQUIRED)
# The preset library's databases.
find_package(SQLite3 3.40 REQUIRED)
# Zip archives: sound-set archives and preset folders exported from the browser. Through pkg-config: Debian's
# CMake package of libzip also asks for its command line tools, which libzip-dev does not install.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip>=1.7)
# The drawing layer: cairo (with its FreeType fonts), FreeType, fontconfig and libpng.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
# The editor's X11 window: Xlib, shared-memory images (Xext), the display's refresh rate (RandR), pointer hiding.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XEXT REQUIRED IMPORTED_TARGET xext)
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr)
pkg_check_modules(XFIXES REQUIRED IMPORTED_TARGET xfixes)
# X11 mouse pointers: theme and image cursors.
pkg_check_modules(XCURSOR REQUIRED IMPORTED_TARGET xcursor)
