#pragma once
// The one object of the process that turns an editor's request for a preset list into a working list: it makes
// the list and builds its preset world (the first levels of the folder tree, the preset library of the patch
// list, the file-system observer of a module list). Libraries are shared by file and observers by module type,
// so two editors of one product never open or watch the same files twice. Main thread only.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Filesystem/QV_FilesystemObserver.h"

class ModulePresetList;
class PresetDBFolder;
class PresetFolder;
class QV_EditorServices;
struct QV_ProcessDescription;
namespace QV_Presets {
class Database;
}

class QV_PresetManager {
public:
    virtual ~QV_PresetManager() = default;
    // moduleName is "Presets" for the patch list, "Tuning" for the tuning list, else the module's long name; listKind
    // is 0 (patch), 2 (module presets) or 4 (tuning). Never null.
    virtual std::unique_ptr<ModulePresetList> createModulePresetList(QV_EditorServices* host, const std::string& moduleName,
                                                                     const std::string& shortModuleName, int listKind,
                                                                     uint64_t nameCapacity) = 0;
};

class QV_PresetManagerImpl : public QV_PresetManager {
public:
    // The process-wide manager, made on first use.
    static QV_PresetManager* getInstance();

    // Installs the SQLite error log, which only works before SQLite is first used in the process. Tests make
    // managers of their own.
    QV_PresetManagerImpl();
    // Every library tells its lists that it closes, so that they let go of it.
    ~QV_PresetManagerImpl() override;
    QV_PresetManagerImpl(const QV_PresetManagerImpl&) = delete;
    QV_PresetManagerImpl& operator=(const QV_PresetManagerImpl&) = delete;

    std::unique_ptr<ModulePresetList> createModulePresetList(QV_EditorServices* host, const std::string& moduleName,
                                                             const std::string& shortModuleName, int listKind,
                                                             uint64_t nameCapacity) override;

    // The library of that file, opened once. A file that cannot be opened is reported to the user and replaced
    // by a library in memory.
    std::shared_ptr<QV_Presets::Database> openDatabase(const std::string& path, ModulePresetList& list);
    // The observer of the module type, made (and set to watch the directory) on first use; empty when it cannot be
    // made.
    std::shared_ptr<QV_FilesystemObserver::Observer> getFilesystemObserver(const std::string& moduleTypeName,
                                                                           const boost::filesystem::path& directory);

    // Tests replace how observers are made; a factory answering null stands for a platform without one.
    using ObserverFactory = std::function<std::unique_ptr<QV_FilesystemObserver::Observer>()>;
    void setObserverFactory(ObserverFactory factory) { makeObserver = std::move(factory); }

private:
    void buildPatchWorld(ModulePresetList& list, int listKind, const std::string& moduleTypeName,
                         const QV_ProcessDescription* record, const boost::filesystem::path& scriptsFolder);
    void buildModuleWorld(ModulePresetList& list, int listKind, const std::string& moduleTypeName,
                          const QV_ProcessDescription* record);
    void addLocalModuleFolder(ModulePresetList& list, const std::string& moduleTypeName, PresetFolder* root,
                              const boost::filesystem::path& directory);
    // Presets an earlier version kept in the user's domain move below the local folder as "User".
    void migrateUserModuleFolder(ModulePresetList& list, const std::string& moduleTypeName,
                                 const QV_ProcessDescription* record, const boost::filesystem::path& localDirectory);

    std::vector<std::shared_ptr<QV_Presets::Database>> databases;
    std::map<std::string, std::shared_ptr<QV_FilesystemObserver::Observer>> observers;
    ObserverFactory makeObserver;
};

// The domain folder of a patch world: the product's folder of the kind (kind 2: the module's folder) in the domain,
// created when missing, as a library folder named domainName that cannot be dragged. Null, with a log line, when
// there is no such folder.
std::unique_ptr<PresetDBFolder> scanPresetWorldFolder(int kind, int domain, const char* domainName,
                                                      const std::string& maker, const std::string& product,
                                                      const std::string& subProduct, const std::string& moduleTypeName);
