voxarum_test(test_preset_favourites SOURCES
  QV_Files/Searches/PresetFavouritesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_search_items SOURCES
  QV_Files/Searches/SearchItemTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_search_lists SOURCES
  QV_Files/Searches/SearchListTest.cpp
  LIBS voxarum_view
)
