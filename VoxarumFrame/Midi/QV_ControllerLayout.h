#pragma once
// How the engine lays its parameters out on hardware-controller pages: a layout is a list of pages, a page holds
// sections, and every non-empty section is one controller page of up to eight controls in order. An empty control
// slot has no parameter; a parameter's published number is its control id.

#include <string>
#include <utility>
#include <vector>

struct QV_ParameterInfo;

class QV_ControllerLayoutParameter {
public:
    explicit QV_ControllerLayoutParameter(std::string name = {}, const QV_ParameterInfo* parameter = nullptr)
        : name(std::move(name)), parameter(parameter) {}
    QV_ControllerLayoutParameter(const QV_ControllerLayoutParameter&) = default;
    QV_ControllerLayoutParameter& operator=(const QV_ControllerLayoutParameter&) = default;
    virtual ~QV_ControllerLayoutParameter() = default;

    const QV_ParameterInfo* getParameterInfo() const { return parameter; }

    std::string name;
    const QV_ParameterInfo* parameter;  // not owned; null for an empty slot
};

class QV_ControllerLayoutPageSection {
public:
    explicit QV_ControllerLayoutPageSection(std::string name = {}) : name(std::move(name)) {}
    QV_ControllerLayoutPageSection(const QV_ControllerLayoutPageSection&) = default;
    QV_ControllerLayoutPageSection& operator=(const QV_ControllerLayoutPageSection&) = default;
    virtual ~QV_ControllerLayoutPageSection() = default;

    const std::string& getName() const { return name; }
    std::vector<QV_ControllerLayoutParameter>& getParameters() { return parameters; }
    const std::vector<QV_ControllerLayoutParameter>& getParameters() const { return parameters; }

    std::string name;
    std::vector<QV_ControllerLayoutParameter> parameters;
};

class QV_ControllerLayoutPage {
public:
    explicit QV_ControllerLayoutPage(std::string name = {}) : name(std::move(name)) {}
    QV_ControllerLayoutPage(const QV_ControllerLayoutPage&) = default;
    QV_ControllerLayoutPage& operator=(const QV_ControllerLayoutPage&) = default;
    virtual ~QV_ControllerLayoutPage() = default;

    const std::string& getName() const { return name; }
    std::vector<QV_ControllerLayoutPageSection>& getSections() { return sections; }
    const std::vector<QV_ControllerLayoutPageSection>& getSectionsConst() const { return sections; }

    std::string name;
    std::vector<QV_ControllerLayoutPageSection> sections;
};

// Request code and page width of the audio manager's layout request.
inline constexpr int kQV_ControllerLayoutRequest = 47806;
inline constexpr int kQV_ControlsPerControllerPage = 8;
