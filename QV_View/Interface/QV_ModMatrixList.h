#pragma once
// The editor's index of the engine's modulation matrix. The editor sees the matrix only as engine modules named
// "MM" and digits, each with a source, a via and numbered destinations reached by parameter name; this list finds
// them once and answers which destinations a source drives and which sources drive a parameter.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QV_View_Interface;
struct QV_ParameterInfo;

class QV_ModMatrixList {
public:
    // The parameters each destination of a matrix module has, found by base name and 1-based number.
    enum DestinationParameter : int32_t { Dest = 0, Depth = 1, Curve = 2, Qntze = 3, Rect = 4, Slew = 5, SH = 6 };

    struct Entry {
        QV_View_Interface* provider = nullptr;
        // Points into the view interface's module table; valid while the interface lives.
        const char* moduleName = nullptr;
        int32_t numDestinations = 0;

        // Empty when the module is no matrix module.
        static std::optional<Entry> fromModule(QV_View_Interface* provider, const char* moduleName);
        // Null when the module has no such parameter.
        QV_ParameterInfo* findDestinationParameter(const std::string& baseName, int destination) const;
        QV_ParameterInfo* getDestinationParameter(DestinationParameter kind, int destination) const;
        std::string getModuleName() const { return moduleName ? moduleName : ""; }
        // Every parameter of the destination back to its default, each as its own undo record.
        void resetDestination(int destination) const;
    };

    struct Assignment {
        int32_t source = 0;
        Entry matrix;
        int32_t destination = 0;  // 0-based: destination 0 is "Dest1"
        const char* targetModuleName = nullptr;
        QV_ParameterInfo* target = nullptr;
    };

    explicit QV_ModMatrixList(QV_View_Interface* provider);
    void refresh();

    std::vector<Assignment> assignmentsOfSource(int source) const;
    std::vector<Assignment> assignmentsOfTarget(int parameterIndex) const;
    std::string sourceName(int source) const;

    QV_View_Interface* getSource() const { return provider_; }
    const std::vector<Entry>& getEntries() const { return entries_; }

private:
    // The records of each entry's "Source" and "Dest" parameters, found once: the modules never change while the
    // list lives, and the queries run while a menu is built.
    struct Records {
        QV_ParameterInfo* source = nullptr;
        std::vector<QV_ParameterInfo*> destinations;
    };

    QV_View_Interface* provider_;
    std::vector<Entry> entries_;
    std::vector<Records> records_;
};
