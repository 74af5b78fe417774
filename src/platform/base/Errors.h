#pragma once
// The error kinds the game raises. They mirror the classic managed-runtime
// exceptions so messages and parameter names read the same in logs and tests.
// Standard library only: usable from engine-free model code.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

/// An operation that is not valid in the object's current state.
class InvalidOperationError : public std::logic_error {
public:
    InvalidOperationError() : std::logic_error("Operation is not valid due to the current state of the object.") {}
    explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};

/// An argument outside its allowed range; `ParamName()` names the parameter.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    explicit ArgumentOutOfRangeError(std::string paramName)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" + paramName + "')"),
          param_(std::move(paramName)) {}
    ArgumentOutOfRangeError(std::string paramName, const std::string& message)
        : std::out_of_range(message + " (Parameter '" + paramName + "')"), param_(std::move(paramName)) {}
    const std::string& ParamName() const { return param_; }

private:
    std::string param_;
};

/// An index past the end of designer data (an array that is too short).
class IndexOutOfRangeError : public std::out_of_range {
public:
    IndexOutOfRangeError() : std::out_of_range("Index was outside the bounds of the array.") {}
    explicit IndexOutOfRangeError(const std::string& message) : std::out_of_range(message) {}
    /// Names the list and the index: "Index was outside the bounds of the array.
    /// (_waves[3], 3 entries)". Thrown by `At` (CheckedIndex.h).
    IndexOutOfRangeError(std::string listName, long long index, std::size_t count)
        : std::out_of_range("Index was outside the bounds of the array. (" + listName + "[" + std::to_string(index) +
                            "], " + std::to_string(count) + (count == 1 ? " entry)" : " entries)")),
          list_(std::move(listName)),
          index_(index) {}
    /// The list's name, empty when the thrower did not give one.
    const std::string& ListName() const { return list_; }
    /// The index asked for (meaningful when ListName() is set).
    long long Index() const { return index_; }

private:
    std::string list_;
    long long index_ = 0;
};

/// Broken data (scene, template, tuning asset): names file, object path and field.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A designer value that reads fine but cannot work, found by the component
/// or record that declares the field (in its `Reflect`, right after reading
/// it). The scene loader turns it into a DataError naming file, object path
/// and field.
class FieldValueError : public DataError {
public:
    FieldValueError(std::string field, std::string problem)
        : DataError(field + ": " + problem), field_(std::move(field)), problem_(std::move(problem)) {}
    const std::string& Field() const { return field_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string field_;
    std::string problem_;
};

}  // namespace platform
