voxarum_test(test_script SOURCES VoxarumFrame/Scripts/ScriptTestSupport.cpp VoxarumFrame/Scripts/ScriptCompilerTest.cpp
  VoxarumFrame/Scripts/ScriptMachineTest.cpp VoxarumFrame/Scripts/ScriptVariablesTest.cpp
    VoxarumFrame/Scripts/ScriptWriterTest.cpp)
# Scripts that fill the code array or run into limits log tens of thousands of lines; a program of their own keeps
# them from using up the log's message cap of the other tests.
voxarum_test(test_script_limits SOURCES VoxarumFrame/Scripts/ScriptTestSupport.cpp
  VoxarumFrame/Scripts/ScriptLimitsTest.cpp)
