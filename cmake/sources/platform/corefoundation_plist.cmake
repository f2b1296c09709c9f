target_sources(${VOXARUM_TARGET} PRIVATE
  Platform/CoreFoundation/PropertyList.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC PkgConfig::LIBXML2)
