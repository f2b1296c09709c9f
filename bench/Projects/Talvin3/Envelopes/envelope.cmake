voxarum_bench(bench_envelope SOURCES Projects/Talvin3/Envelopes/EnvelopeBench.cpp LIBS talvin_engine)
