voxarum_test(test_product SOURCES Projects/Talvin3/Product/Pindra3AudioManTest.cpp LIBS talvin_engine)
