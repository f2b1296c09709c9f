voxarum_test(test_formula SOURCES VoxarumFrame/Scripts/FormulaTest.cpp)
