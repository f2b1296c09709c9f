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

# VOXARUM_STATIC_DEPS names a folder made by scripts/build-static-deps: the build then links, instead of the shared
# libraries, its position-independent archives (and Debian's own where those are position-independent), so the
# plug-in module needs nothing a Linux desktop may lack. Only what is linked changes: the headers and compile flags
# stay those of the installed packages (the same versions), so compiled objects are shared with the other builds.
set(VOXARUM_STATIC_DEPS "" CACHE PATH "Folder of static dependency archives (scripts/build-static-deps)")
if(VOXARUM_STATIC_DEPS)
  set(static_lib "${VOXARUM_STATIC_DEPS}/lib")
  set(debian_lib "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  function(voxarum_link_archive target)
    foreach(archive ${ARGN})
      if(IS_ABSOLUTE "${archive}" AND NOT EXISTS "${archive}")
        message(FATAL_ERROR "${archive} is missing: run scripts/build-static-deps ${VOXARUM_STATIC_DEPS}")
      endif()
    endforeach()
    list(GET ARGN 0 main)
    list(REMOVE_AT ARGN 0)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${main};${ARGN}")
    else()
      get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
      if(NOT configs)
        set(configs "")
      endif()
      foreach(config ${configs})
        set_target_properties(${target} PROPERTIES IMPORTED_LOCATION_${config} "${main}")
      endforeach()
      set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${main}")
      set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
    endif()
  endfunction()
  voxarum_link_archive(ZLIB::ZLIB ${static_lib}/libz.a)
  voxarum_link_archive(PkgConfig::LIBPNG ${static_lib}/libpng16.a ${static_lib}/libz.a m)
  voxarum_link_archive(SQLite::SQLite3 ${static_lib}/libsqlite3.a Threads::Threads ${CMAKE_DL_LIBS} m)
  voxarum_link_archive(PkgConfig::LIBXML2 ${static_lib}/libxml2.a ${static_lib}/libz.a m)
  voxarum_link_archive(fmt::fmt ${static_lib}/libfmt.a)
  voxarum_link_archive(PkgConfig::LIBZIP ${static_lib}/libzip.a ${static_lib}/libz.a)
  voxarum_link_archive(Boost::filesystem ${static_lib}/libboost_filesystem.a)
  voxarum_link_archive(Boost::iostreams ${static_lib}/libboost_iostreams.a)
  # Debian's own archives of these are position-independent.
  voxarum_link_archive(PkgConfig::UTF8PROC ${debian_lib}/libutf8proc.a)
  voxarum_link_archive(PkgConfig::FFTW3F ${debian_lib}/libfftw3f.a m)
  voxarum_link_archive(PkgConfig::FFTW3 ${debian_lib}/libfftw3.a m)
endif()
