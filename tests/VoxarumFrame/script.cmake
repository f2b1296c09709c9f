voxarum_test(test_script SOURCES VoxarumFrame/ScriptTestSupport.cpp VoxarumFrame/ScriptCompilerTest.cpp
  VoxarumFrame/ScriptMachineTest.cpp VoxarumFrame/ScriptVariablesTest.cpp VoxarumFrame/ScriptWriterTest.cpp)
# Scripts that fill the code array or run into limits log tens of thousands of lines; a program of their own keeps
# them from using up the log's message cap of the other tests.
voxarum_test(test_script_limits SOURCES VoxarumFrame/ScriptTestSupport.cpp VoxarumFrame/ScriptLimitsTest.cpp)
