# Fuzz targets (clang only): -DVOXARUM_FUZZ=ON.
if(VOXARUM_FUZZ)
  add_executable(svg_parser_fuzz SvgParserFuzz.cpp)
  target_compile_options(svg_parser_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(svg_parser_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(svg_parser_fuzz PRIVATE voxarum_view)
endif()
