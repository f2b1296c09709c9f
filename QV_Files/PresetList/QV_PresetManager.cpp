/*
 * Makes preset lists and keeps what they share. A request first settles the product names, then
 * makes the list and builds either the patch world or the module world into it. The world builders
 * come back here for a library, looked up by file path, or an observer, looked up by module type
 * name. Both are kept until the manager is destroyed, so closing an editor does not close them.
 */
#include "QV_Files/PresetList/QV_PresetManager.h"

#include <boost/filesystem/operations.hpp>

#include "Platform/CoreFoundation/RunLoop.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Sqlite/QV_SqliteLog.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"

namespace fs = boost::filesystem;

QV_PresetManager* QV_PresetManagerImpl::getInstance() {
    // The main run loop is made first so that it is destroyed last: the libraries' file observers remove their
    // sources from it while the process ends.
    static Platform::CoreFoundation::RunLoop& mainLoop = Platform::CoreFoundation::RunLoop::main();
    static QV_PresetManagerImpl instance;
    (void)mainLoop;
    return &instance;
}

QV_PresetManagerImpl::QV_PresetManagerImpl()
    : makeObserver([] {
          return std::unique_ptr<QV_FilesystemObserver::Observer>(QV_FilesystemObserver::FSEventObserver::create(false, 0));
      }) {
    QV_installSqliteLog();
}

QV_PresetManagerImpl::~QV_PresetManagerImpl() {
    // The notice must come before the clear, which empties the vector this loop walks. Clearing
    // drops only the manager's own shares, so a library that is also shared elsewhere would live
    // on without its holders learning of the shutdown.
    for (const auto& database : databases) database->notifyDatabaseClosing();
    observers.clear();
    databases.clear();
}

std::unique_ptr<ModulePresetList> QV_PresetManagerImpl::createModulePresetList(QV_EditorServices* host,
                                                                               const std::string& moduleName,
                                                                               const std::string& shortModuleName,
                                                                               int listKind, uint64_t nameCapacity) {
    const std::string moduleTypeName = QV_moduleTypeNameFromName(moduleName);
    QV_registerModuleType(QV_moduleTypeFromName(shortModuleName), moduleTypeName);
    // The engine's record, handed out by the view interface, names the product; an interface that hands out
    // nothing leaves the copy the editor was given.
    const QV_ProcessDescription* record = host ? host->getProcessDescription() : nullptr;
    // Declared out here because record may point to it until the world is built. It starts zeroed,
    // so an engine that writes nothing leaves both names empty and the host's record stays in use.
    QV_ProcessDescription fromEngine{};
    if (QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr) {
        view->getPluginInfo(&fromEngine);
        if (fromEngine.manufacturer[0] || fromEngine.main[0]) record = &fromEngine;
    }
    QV_ProductIdentity names;
    if (record) QV_assignProductIdentity(names, *record);

    auto list = std::make_unique<ModulePresetList>(host, names.sub, moduleName, shortModuleName, listKind);
    if (moduleName == "Presets") {
        // The patch world needs the editor's scripts for its tag vocabulary; without them there is no world.
        const std::optional<std::string> scripts =
            host ? host->getEditorFolder(QV_EditorServices::kScriptsFolder) : std::nullopt;
        if (scripts) {
            QV_FilesystemSupport::createDirectory(*scripts);
            buildPatchWorld(*list, listKind, moduleTypeName, record, *scripts);
        }
    } else {
        buildModuleWorld(*list, listKind, moduleTypeName, record);
    }
    // Reached with or without a world: a patch list whose host gives no scripts folder is still
    // returned, just without folders.
    list->setNameCapacity(int64_t(nameCapacity));
    return list;
}

std::shared_ptr<QV_Presets::Database> QV_PresetManagerImpl::openDatabase(const std::string& path,
                                                                        ModulePresetList& list) {
    // Compared as paths, so "/a//b" and "/a/b" share one library, but links are not resolved.
    for (const auto& database : databases) {
        if (fs::path(database->getDatabaseFilePath()) == fs::path(path)) return database;
    }
    std::shared_ptr<QV_Presets::Database> database;
    try {
        database = std::make_shared<QV_Presets::Database>(path);
    } catch (const std::exception& e) {
        QV_FormattedLog::print(
            "ERROR: Preset Database not accessible at {}, {}. Changes to presets might not be saved.", path, e.what());
        QV_EditorServices* host = list.editorServices();
        const std::string message = localeText(host, "Please fix permission, then restart. Path: '{path}' Error: '{message}'",
                                               {{"path", path}, {"message", e.what()}});
        showAlert(host, {"Preset Database not accessible", true}, {message, false}, QV_Alerts::kButtonsOK,
                  QV_Alerts::kStyleInformational);
        database = std::make_shared<QV_Presets::Database>(":memory:");
    }
    databases.push_back(database);
    return database;
}

std::shared_ptr<QV_FilesystemObserver::Observer> QV_PresetManagerImpl::getFilesystemObserver(
    const std::string& moduleTypeName, const fs::path& directory) {
    // A later call gets the observer as it is, and its directory argument is not used: the first
    // directory given for a module type is the one watched.
    if (auto found = observers.find(moduleTypeName); found != observers.end()) return found->second;
    std::shared_ptr<QV_FilesystemObserver::Observer> observer = makeObserver();
    // Stored before the null check on purpose. A factory that failed once leaves an empty entry,
    // so later requests for the type return null at once, without another attempt or log line.
    observers[moduleTypeName] = observer;
    if (!observer) {
        QV_FormattedLog::print("ERROR: Can't create filesystem observer for module '{}'", moduleTypeName);
        return nullptr;
    }
    observer->observe(directory);
    return observer;
}
