voxarum_bench(bench_vst2 SOURCES QV_VST/Vst2Bench.cpp LIBS qv_vst2 vst2_offline_host pindra3_offline_host)

# Loading the module as a host does: dlopen, entry point, open and the first block, in a fresh process each time.
voxarum_bench(bench_vst2_load SOURCES QV_VST/Vst2LoadBench.cpp LIBS vst2_offline_host)
target_compile_definitions(bench_vst2_load PRIVATE VST2_MODULE_PATH="$<TARGET_FILE:pindra3_vst2>")
add_dependencies(bench_vst2_load pindra3_vst2)

# Resident memory per added instance, against ZynAddSubFX's module; the plug-in installed into the run's own root.
voxarum_bench(bench_vst2_instance_memory SOURCES QV_VST/Vst2InstanceMemoryBench.cpp LIBS vst2_offline_host)
target_compile_definitions(bench_vst2_instance_memory PRIVATE VST2_MODULE_PATH="$<TARGET_FILE:pindra3_vst2>"
  PACKAGE_PLUGIN_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/package-plugin" BUILD_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(bench_vst2_instance_memory pindra3_vst2 pindra3_resources pindra3_factory_soundset)

# What switching the delay and the reverb on costs the audio thread, in the built module (a reference module in turns).
voxarum_bench(bench_vst2_effect_switch SOURCES QV_VST/Vst2EffectSwitchBench.cpp LIBS vst2_offline_host)
target_compile_definitions(bench_vst2_effect_switch PRIVATE VST2_MODULE_PATH="$<TARGET_FILE:pindra3_vst2>")
add_dependencies(bench_vst2_effect_switch pindra3_vst2)
