#pragma once
// Progress of a long operation: the job sets message, percentage, item number and count and finally marks itself
// finished; the editor polls the getters.
#include <cstdint>
#include <string>

namespace QV_DisplayInfo {

class Progress {
public:
    virtual ~Progress() = default;
    // Becomes the current message; kept in the message list unless it repeats the last one.
    virtual void setMessage(const std::string& message) = 0;
    // Percentage, 0 to 100.
    virtual void setFraction(float percent) = 0;
    virtual void setFinished() = 0;
    // Number of the current item, from 1.
    virtual void setCurrent(int32_t item) = 0;
    virtual void setTotal(int32_t count) = 0;
    virtual std::string getMessage() const = 0;
    virtual float getFraction() const = 0;
    virtual bool isFinished() const = 0;
    virtual int32_t getCurrent() const = 0;
    virtual int32_t getTotal() const = 0;
};

}  // namespace QV_DisplayInfo
