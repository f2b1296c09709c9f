voxarum_bench(bench_archives SOURCES ArchivesBench.cpp LIBS voxarum_files)
voxarum_bench(bench_archive_jobs SOURCES ArchiveJobsBench.cpp LIBS voxarum_files)
