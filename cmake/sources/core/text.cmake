# String, Unicode and file-name utilities.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_STD_Text.cpp
  VoxarumFrame/QV_STD_Escape.cpp
  VoxarumFrame/QV_STD_Unicode.cpp
  VoxarumFrame/QV_STD_CodePage.cpp
  VoxarumFrame/QV_STD_FileName.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC utf8::cpp PkgConfig::UTF8PROC Boost::filesystem fmt::fmt)
