# The sources of the files layer, grouped by area. New files go into the group they belong to.
target_sources(${VOXARUM_TARGET} PRIVATE
  # Sound-set archives: zip and folder readers, the zip writer, the configuration file and receipts, the sub-folder
  # map, the install plan, and the install, unpack, pack and verify jobs with their thread contexts.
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
  QV_Files/QV_ThreadContext.cpp
  QV_Files/QV_ArchiveJobSupport.cpp
  QV_Files/QV_InstallJob.cpp
  QV_Files/QV_UnpackJob.cpp
  QV_Files/QV_StagingFolder.cpp
  QV_Files/QV_StaleFiles.cpp
  QV_Files/QV_PackJob.cpp
  QV_Files/QV_VerifyJob.cpp
  QV_Files/QV_VerifyChecks.cpp
  QV_Files/QV_FileKindFromData.cpp
  QV_Files/QV_ModuleTypeNames.cpp
  QV_Files/QV_PresetFormats.cpp
  QV_Files/QV_PresetHeader.cpp
  QV_Files/QV_FileKind.cpp
  QV_Files/QV_FavouritesFileInfo.cpp
  QV_Files/QV_PresetCompatibility.cpp
  QV_View/QV_ClipboardTypes.cpp
  # The preset browser's folder tree and list items, with the clipboard, menu, alert and view-manager services they
  # call, and zip export of folders.
  QV_Files/QV_PresetListItem.cpp
  QV_Files/QV_PresetFolder.cpp
  QV_Files/QV_PresetFolder_DragOut.cpp
  QV_Files/QV_PresetFolder_Menus.cpp
  QV_Files/QV_DroppedPresetPaths.cpp
  QV_Files/QV_ModulePresetList.cpp
  QV_View/QV_View_Interface.cpp
  QV_View/QV_Clipboard.cpp
  QV_View/QV_Menu.cpp
  QV_View/QV_Alerts.cpp
  QV_View/QV_CompareNamesLocalized.cpp
  QV_Files/QV_ModulePresetList_Preferences.cpp
  QV_Files/QV_ModulePresetList_Selection.cpp
  QV_Files/QV_ModulePresetList_MetaData.cpp
  QV_Files/QV_ModulePresetList_Tags.cpp
  QV_Files/QV_ModulePresetList_Loading.cpp
  QV_Files/QV_ModulePresetList_Loaders.cpp
  QV_Files/QV_ModulePresetList_HostFormats.cpp
  QV_Files/QV_ModulePresetList_Saving.cpp
  QV_Files/QV_ModulePresetList_NKSSaving.cpp
  QV_Files/QV_ModulePresetList_Converting.cpp
  QV_Files/QV_LocaleText.cpp
  QV_Files/QV_PresetFileOperations.cpp
  QV_Files/QV_ModulePresetList_Rename.cpp
  QV_Files/QV_ModulePresetList_FileOps.cpp
  QV_Files/QV_ModulePresetList_FileEvents.cpp
  QV_Files/QV_ModulePresetList_Clipboard.cpp
  QV_Files/QV_ModulePresetList_Notifications.cpp
  QV_Files/QV_ModulePresetList_Navigation.cpp
  QV_Files/QV_BrowserPreferences.cpp
  QV_Files/QV_PresetRootFolder.cpp
  QV_Files/QV_PresetFileFolder.cpp
  QV_Files/QV_PresetFSFolder.cpp
  QV_Files/QV_FactoryFolder.cpp
  QV_Files/QV_PresetManager.cpp
  QV_Files/QV_PresetWorlds.cpp
  QV_Files/QV_PresetListLibrary.cpp
  QV_Files/QV_PresetDBFolder.cpp
  QV_Files/QV_PresetLibraryCountedFolder.cpp
  QV_Files/QV_PresetMetaDataFolder.cpp
  QV_Files/QV_PresetMetaDataParentFolders.cpp
  QV_Files/QV_PresetTagFolders.cpp
  QV_Files/QV_PresetDirectoryEntry.cpp
  QV_Files/QV_CheckDroppedPresetFiles.cpp
  # The folders the preset library computes: favourite marks with their favourites files, searches, duplicate
  # names, a random selection, and the patch world's order of them.
  QV_Files/QV_PresetFavouriteFolder.cpp
  QV_Files/QV_FavouritesFileDrop.cpp
  QV_Files/QV_PresetSearchFolder.cpp
  QV_Files/QV_PresetDoubleNameFolder.cpp
  QV_Files/QV_DiscoverFolder.cpp
  QV_Files/QV_PatchWorldTree.cpp
  QV_View/QV_ViewMan.cpp
  QV_View/QV_IndexOfName.cpp
  QV_View/QV_FolderDropAnalysis.cpp
  QV_View/QV_ClipboardPresetTransfer.cpp
  # The SQLite wrapper of the preset library, its text splitting and the preset-list statement builders.
  QV_Files/QV_TextSplitting.cpp
  QV_Files/QV_SqliteExceptions.cpp
  QV_Files/QV_Sqlite.cpp
  QV_Files/QV_SqliteLog.cpp
  QV_Files/QV_SqliteQueries.cpp
  QV_Files/QV_SqliteTransaction.cpp
  QV_Files/QV_PresetListQueries.cpp
  # The tag vocabulary, the tags database with its NKS mapping text, and the meta-block grammar they are read with.
  QV_Files/QV_MetaBlockParser.cpp
  QV_Files/QV_MetaDataDelegate.cpp
  QV_Files/QV_MetaBlockWriter.cpp
  QV_Files/QV_FavouriteNames.cpp
  QV_Files/QV_SmallTextFile.cpp
  QV_Files/QV_TagDescription.cpp
  QV_Files/QV_TagDescriptionLoad.cpp
  QV_Files/QV_TagsDatabase.cpp
  QV_Files/QV_TagsDatabaseCreationDelegate.cpp
  QV_Files/QV_NKSMappingText.cpp
  QV_Files/NKS_KnownValues.cpp
  QV_Files/NKS_DefaultMapping.cpp
  QV_Files/NKS_PresetConverter.cpp
  # The preset database: its files and schema, the object with its listeners and lock, and the row operations.
  QV_Files/QV_PresetTiming.cpp
  QV_Files/QV_PresetDatabase.cpp
  QV_Files/QV_PresetDatabaseImpl.cpp
  QV_Files/QV_PresetDatabaseSchema.cpp
  QV_Files/QV_PresetDatabaseRows.cpp
  # Favourite marks and favourites files, search items and the stored search lists.
  QV_Files/QV_PresetFavourites.cpp
  QV_Files/QV_FavouritesFile.cpp
  QV_Files/QV_SearchItem.cpp
  QV_Files/QV_SearchItemSql.cpp
  QV_Files/QV_SearchList.cpp
  QV_Files/QV_SearchListKinds.cpp
  QV_Files/QV_PredefinedSearches.cpp
  # The full scan with its meta-block delegate and bulk insert, single-file scans, the folder caches and the file
  # events the database follows.
  QV_Files/QV_PresetScan.cpp
  QV_Files/QV_PresetParseDelegate.cpp
  QV_Files/QV_PresetBulkInsert.cpp
  QV_Files/QV_PresetSingleScan.cpp
  QV_Files/QV_PresetFolderCache.cpp
  QV_Files/QV_PresetFileEvents.cpp
  QV_View/QV_TimerClient.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC
  PkgConfig::LIBZIP
  nlohmann_json::nlohmann_json
  fmt::fmt
  Boost::filesystem
  PkgConfig::UTF8PROC
  SQLite::SQLite3
)
