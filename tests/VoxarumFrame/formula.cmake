voxarum_test(test_formula SOURCES VoxarumFrame/FormulaTest.cpp)
