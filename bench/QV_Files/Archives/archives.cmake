voxarum_bench(bench_archives SOURCES QV_Files/Archives/ArchivesBench.cpp LIBS voxarum_files)
voxarum_bench(bench_archive_jobs SOURCES QV_Files/Archives/ArchiveJobsBench.cpp LIBS voxarum_files)
