# Sound-set archives: zip and folder readers, the zip writer, the configuration file and receipts, the sub-folder
# map and the install plan.
target_sources(${VOXARUM_TARGET} PRIVATE
  QV_Files/QV_FileArchive.cpp
  QV_Files/QV_FileArchiveFolder.cpp
  QV_Files/QV_FileArchiveZip.cpp
  QV_Files/QV_FileArchiveZipWriter.cpp
  QV_Files/QV_SoundsetConfig.cpp
  QV_Files/QV_SoundsetConfigCheck.cpp
  QV_Files/QV_InstallReceipt.cpp
  QV_Files/QV_FolderMap.cpp
  QV_Files/QV_InstallPlan.cpp
  QV_Files/QV_InstallPlanExecution.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC PkgConfig::LIBZIP nlohmann_json::nlohmann_json fmt::fmt Boost::filesystem)
