voxarum_bench(bench_vst2 SOURCES Projects/Talvin3/Product/Vst2Bench.cpp LIBS qv_vst2 vst2_offline_host
  pindra3_offline_host)
