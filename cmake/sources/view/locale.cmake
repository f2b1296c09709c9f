# The editor's translations: locale string tables and the build of locale archives from sources; the key/value
# list that stores small dictionaries in one text parameter.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_View/Locale/QV_Locale.cpp
  QV_View/Locale/QV_LocaleSources.cpp
  QV_View/QV_KeyValueList.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC fmt::fmt)
