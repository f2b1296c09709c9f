# The sources of the preset library layer, one group a room (a folder of QV_Files/). New files go into their room's
# group.
target_sources(${VOXARUM_TARGET} PRIVATE
  # Archives: Sound-set archives and their install, unpack, pack and verify jobs.
  QV_Files/Archives/QV_FileArchive.cpp
  QV_Files/Archives/QV_FileArchiveFolder.cpp
  QV_Files/Archives/QV_FileArchiveZip.cpp
  QV_Files/Archives/QV_FileArchiveZipWriter.cpp
  QV_Files/Archives/QV_SoundsetConfig.cpp
  QV_Files/Archives/QV_SoundsetConfigCheck.cpp
  QV_Files/Archives/QV_InstallReceipt.cpp
  QV_Files/Archives/QV_FolderMap.cpp
  QV_Files/Archives/QV_InstallPlan.cpp
  QV_Files/Archives/QV_InstallPlanExecution.cpp
  QV_Files/Archives/QV_ThreadContext.cpp
  QV_Files/Archives/QV_ArchiveJobSupport.cpp
  QV_Files/Archives/QV_InstallJob.cpp
  QV_Files/Archives/QV_UnpackJob.cpp
  QV_Files/Archives/QV_PackJob.cpp
  QV_Files/Archives/QV_VerifyJob.cpp
  QV_Files/Archives/QV_VerifyChecks.cpp
  QV_Files/Archives/QV_StagingFolder.cpp
  QV_Files/Archives/QV_ArchiveReceiver.cpp
  # Clipboard: The clipboard model, copy and paste sessions, preset transfers and drops.
  QV_Files/Clipboard/QV_ClipboardTypes.cpp
  QV_Files/Clipboard/QV_DroppedPresetPaths.cpp
  QV_Files/Clipboard/QV_Clipboard.cpp
  QV_Files/Clipboard/QV_DragSessionQueries.cpp
  QV_Files/Clipboard/QV_CheckDroppedPresetFiles.cpp
  QV_Files/Clipboard/QV_PresetClipboardAnalysis.cpp
  QV_Files/Clipboard/QV_ClipboardCommands.cpp
  QV_Files/Clipboard/QV_ClipboardCommandExecutors.cpp
  QV_Files/Clipboard/QV_ClipboardTransfer.cpp
  QV_Files/Clipboard/QV_ClipboardPresetTransfer.cpp
  QV_Files/Clipboard/QV_PathHelper.cpp
  # ComputedFolders: Folders the library computes: favourites, searches, duplicate names, discover, meta data, tags,
  # counted and database folders.
  QV_Files/ComputedFolders/QV_PresetDBFolder.cpp
  QV_Files/ComputedFolders/QV_PresetLibraryCountedFolder.cpp
  QV_Files/ComputedFolders/QV_PresetMetaDataFolder.cpp
  QV_Files/ComputedFolders/QV_PresetMetaDataParentFolders.cpp
  QV_Files/ComputedFolders/QV_PresetTagFolders.cpp
  QV_Files/ComputedFolders/QV_PresetFavouriteFolder.cpp
  QV_Files/ComputedFolders/QV_PresetSearchFolder.cpp
  QV_Files/ComputedFolders/QV_PresetDoubleNameFolder.cpp
  QV_Files/ComputedFolders/QV_DiscoverFolder.cpp
  QV_Files/ComputedFolders/QV_PatchWorldTree.cpp
  # Database: The preset database, its schema and rows, scans, the folder cache, file events.
  QV_Files/Database/QV_PresetListLibrary.cpp
  QV_Files/Database/QV_PresetTiming.cpp
  QV_Files/Database/QV_PresetRecordOrder.cpp
  QV_Files/Database/QV_PresetDatabase.cpp
  QV_Files/Database/QV_PresetDatabaseImpl.cpp
  QV_Files/Database/QV_PresetDatabaseSchema.cpp
  QV_Files/Database/QV_PresetDatabaseRows.cpp
  QV_Files/Database/QV_PresetRenameJournal.cpp
  QV_Files/Database/QV_PresetScan.cpp
  QV_Files/Database/QV_PresetParseDelegate.cpp
  QV_Files/Database/QV_ScanTagLookup.cpp
  QV_Files/Database/QV_MetaBlockReader.cpp
  QV_Files/Database/QV_PresetBulkInsert.cpp
  QV_Files/Database/QV_PresetSingleScan.cpp
  QV_Files/Database/QV_PresetFolderCache.cpp
  QV_Files/Database/QV_PresetFileEvents.cpp
  QV_Files/Database/QV_StaleFiles.cpp
  QV_Files/Database/QV_ScanFolderMoves.cpp
  # EditorServices: The door to the editor that shows the preset library, the doors by topic it shares with the
  # editor's objects and controls (preferences, undo steps, the editor's tick, drawing resources), and the small
  # services asked through them: alerts, menus, timer clients, localized names.
  QV_Files/EditorServices/QV_Menu.cpp
  QV_Files/EditorServices/QV_Alerts.cpp
  QV_Files/EditorServices/QV_OpenPanel.cpp
  QV_Files/EditorServices/QV_CompareNamesLocalized.cpp
  QV_Files/EditorServices/QV_LocaleText.cpp
  QV_Files/EditorServices/QV_IndexOfName.cpp
  QV_Files/EditorServices/QV_TimerClient.cpp
  QV_Files/EditorServices/QV_EditorPreferences.cpp
  QV_Files/EditorServices/QV_PresetEngine.cpp
  # Folders: The folder tree backed by files and its list items.
  QV_Files/Folders/QV_PresetListItem.cpp
  QV_Files/Folders/QV_PresetFolder.cpp
  QV_Files/Folders/QV_PresetFolder_DragOut.cpp
  QV_Files/Folders/QV_PresetFolder_Menus.cpp
  QV_Files/Folders/QV_PresetRootFolder.cpp
  QV_Files/Folders/QV_PresetFileFolder.cpp
  QV_Files/Folders/QV_PresetFSFolder.cpp
  QV_Files/Folders/QV_FactoryFolder.cpp
  QV_Files/Folders/QV_PresetDirectoryEntry.cpp
  # Formats: What a preset file is: file kinds, headers, formats, compatibility, module type names, NKS mappings.
  QV_Files/Formats/QV_FileKindFromData.cpp
  QV_Files/Formats/QV_ModuleTypeNames.cpp
  QV_Files/Formats/QV_PresetFormats.cpp
  QV_Files/Formats/QV_PresetHeader.cpp
  QV_Files/Formats/QV_FileKind.cpp
  QV_Files/Formats/QV_PresetCompatibility.cpp
  QV_Files/Formats/QV_NKSMappingText.cpp
  QV_Files/Formats/NKS_KnownValues.cpp
  QV_Files/Formats/NKS_DefaultMapping.cpp
  QV_Files/Formats/NKS_PresetConverter.cpp
  # PresetList: The preset list controller and its parts, the preset manager, preset worlds, browser preferences, file
  # operations.
  QV_Files/PresetList/QV_ModulePresetList.cpp
  QV_Files/PresetList/QV_ModulePresetList_Preferences.cpp
  QV_Files/PresetList/QV_ModulePresetList_Selection.cpp
  QV_Files/PresetList/QV_ModulePresetList_MetaData.cpp
  QV_Files/PresetList/QV_ModulePresetList_Tags.cpp
  QV_Files/PresetList/QV_ModulePresetList_Loading.cpp
  QV_Files/PresetList/QV_ModulePresetList_Loaders.cpp
  QV_Files/PresetList/QV_ModulePresetList_HostFormats.cpp
  QV_Files/PresetList/QV_ModulePresetList_Saving.cpp
  QV_Files/PresetList/QV_ModulePresetList_NKSSaving.cpp
  QV_Files/PresetList/QV_ModulePresetList_Converting.cpp
  QV_Files/PresetList/QV_PresetFileOperations.cpp
  QV_Files/PresetList/QV_ModulePresetList_Rename.cpp
  QV_Files/PresetList/QV_ModulePresetList_FileOps.cpp
  QV_Files/PresetList/QV_ModulePresetList_FileEvents.cpp
  QV_Files/PresetList/QV_ModulePresetList_Clipboard.cpp
  QV_Files/PresetList/QV_ModulePresetSessions.cpp
  QV_Files/PresetList/QV_ModulePresetList_Notifications.cpp
  QV_Files/PresetList/QV_ModulePresetList_Navigation.cpp
  QV_Files/PresetList/QV_BrowserPreferences.cpp
  QV_Files/PresetList/QV_PresetManager.cpp
  QV_Files/PresetList/QV_PresetWorlds.cpp
  # Searches: Search items and lists, predefined searches, favourites and their files.
  QV_Files/Searches/QV_FavouritesFileInfo.cpp
  QV_Files/Searches/QV_FavouritesFileDrop.cpp
  QV_Files/Searches/QV_FavouriteNames.cpp
  QV_Files/Searches/QV_PresetFavourites.cpp
  QV_Files/Searches/QV_FavouritesFile.cpp
  QV_Files/Searches/QV_SearchItem.cpp
  QV_Files/Searches/QV_SearchItemSql.cpp
  QV_Files/Searches/QV_SearchList.cpp
  QV_Files/Searches/QV_SearchListKinds.cpp
  QV_Files/Searches/QV_PredefinedSearches.cpp
  # Sqlite: The SQLite wrapper, text splitting and the preset list's statements.
  QV_Files/Sqlite/QV_TextSplitting.cpp
  QV_Files/Sqlite/QV_SqliteExceptions.cpp
  QV_Files/Sqlite/QV_Sqlite.cpp
  QV_Files/Sqlite/QV_SqliteLog.cpp
  QV_Files/Sqlite/QV_SqliteQueries.cpp
  QV_Files/Sqlite/QV_SqliteTransaction.cpp
  QV_Files/Sqlite/QV_PresetListQueries.cpp
  QV_Files/Sqlite/QV_PresetListRows.cpp
  # Tags: Meta blocks, tag descriptions and the tags database.
  QV_Files/Tags/QV_MetaBlockParser.cpp
  QV_Files/Tags/QV_MetaDataDelegate.cpp
  QV_Files/Tags/QV_MetaBlockWriter.cpp
  QV_Files/Tags/QV_SmallTextFile.cpp
  QV_Files/Tags/QV_TagDescription.cpp
  QV_Files/Tags/QV_TagDescriptionLoad.cpp
  QV_Files/Tags/QV_TagsDatabase.cpp
  QV_Files/Tags/QV_TagsDatabaseFile.cpp
  QV_Files/Tags/QV_TagsDatabaseCreationDelegate.cpp
)
target_link_libraries(${VOXARUM_TARGET} PUBLIC
  PkgConfig::LIBZIP
  nlohmann_json::nlohmann_json
  fmt::fmt
  Boost::filesystem
  PkgConfig::UTF8PROC
  SQLite::SQLite3
)
