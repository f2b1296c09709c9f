voxarum_test(test_product SOURCES Projects/Talvin3/Pindra3AudioManTest.cpp LIBS talvin_engine)
