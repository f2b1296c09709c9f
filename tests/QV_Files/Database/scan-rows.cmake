voxarum_test(test_scan_rows SOURCES QV_Files/Database/ScanRowsTest.cpp LIBS voxarum_files)
