# The tag vocabulary, the tags database with its NKS mapping text, and the meta-block grammar they are read with.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_MetaBlockParser.cpp
  QV_Files/QV_FavouriteNames.cpp
  QV_Files/QV_SmallTextFile.cpp
  QV_Files/QV_TagDescription.cpp
  QV_Files/QV_TagDescriptionLoad.cpp
  QV_Files/QV_TagsDatabase.cpp
  QV_Files/QV_TagsDatabaseCreationDelegate.cpp
  QV_Files/QV_NKSMappingText.cpp
  QV_Files/NKS_KnownValues.cpp
  QV_Files/NKS_DefaultMapping.cpp
)
