# The offline rendering kit the demo, the whole-product tests and the benchmarks share (host, phrase, WAV
# writer), and the demo renderer.
add_library(pindra3_offline_host STATIC OfflineHost.cpp DemoPhrase.cpp PhraseRender.cpp WavWriter.cpp)
target_compile_options(pindra3_offline_host PRIVATE ${VOXARUM_WARNINGS})
target_include_directories(pindra3_offline_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pindra3_offline_host PUBLIC talvin_engine)
add_dependencies(voxarum_libraries pindra3_offline_host)

add_executable(pindra3_demo Pindra3Demo.cpp)
target_compile_options(pindra3_demo PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(pindra3_demo PRIVATE pindra3_offline_host)


# `pindra3_soundset pack|install`: the product's sound sets built and installed with its own archive jobs; the
# factory set's archive, as `make package` ships it and `make install-plugin` installs it.
add_executable(pindra3_soundset SoundsetTool.cpp)
target_compile_options(pindra3_soundset PRIVATE ${VOXARUM_WARNINGS})
target_link_libraries(pindra3_soundset PRIVATE voxarum_files talvin_engine)
set(PINDRA3_FACTORY_SOUNDSET "${CMAKE_BINARY_DIR}/soundsets/Pindra3 Factory.krl-soundset")
file(GLOB_RECURSE pindra3_factory_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/soundsets/Pindra3 Factory/*")
add_custom_command(OUTPUT "${PINDRA3_FACTORY_SOUNDSET}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/soundsets"
  COMMAND ${CMAKE_COMMAND} -E env VOXARUM_ROOT=${CMAKE_BINARY_DIR}/soundsets/.root
    $<TARGET_FILE:pindra3_soundset> pack "${PROJECT_SOURCE_DIR}/soundsets/Pindra3 Factory" "${CMAKE_BINARY_DIR}/soundsets"
  DEPENDS pindra3_soundset ${pindra3_factory_sources}
  COMMENT "Packing the factory sound set"
  VERBATIM)
add_custom_target(pindra3_factory_soundset DEPENDS "${PINDRA3_FACTORY_SOUNDSET}")
