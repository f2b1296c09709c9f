# The sources of the editor layer, grouped by area. New files go into the group they belong to.
target_sources(${VOXARUM_TARGET} PRIVATE
  # The translations: locale string tables and the build of locale archives from the developer's sources; the
  # key/value list that keeps small dictionaries in one text parameter.
  QV_View/Locale/QV_Locale.cpp
  QV_View/Locale/QV_LocaleSources.cpp
  QV_View/QV_KeyValueList.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC fmt::fmt)
