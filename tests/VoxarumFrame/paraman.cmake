voxarum_test(test_paraman SOURCES
  VoxarumFrame/ParaManRecordsTest.cpp
  VoxarumFrame/ParaManTableTest.cpp
  VoxarumFrame/ParaManValuesTest.cpp
)
