// Shader programs as stand-ins. A program is made from the texts of a vertex and a pixel
// program and known to the renderer by its name; a program state carries the values of its
// named uniforms for one node. Hosts without a GPU draw with the plain look; the desktop
// host maps the names it knows ("gray", colour matrices) to its own drawing. Two programs
// are built in: "default" (a textured sprite) and "gray" (the grey look of disabled UI).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Program {
  public:
    static constexpr const char* kDefault = "default";
    static constexpr const char* kGray = "gray";

    // A program from its two texts; null when either does not look like a program (the
    // stand-in of a compile failure: empty, or without a main function).
    static std::shared_ptr<Program> createWithSource(const std::string& name,
                                                     const std::string& vertex,
                                                     const std::string& fragment);
    // The same from two files found through the search list; null when one is missing.
    static std::shared_ptr<Program> createWithFilenames(const std::string& vertexFile,
                                                        const std::string& fragmentFile);

    Program(std::string name, std::string vertex, std::string fragment)
        : name_(std::move(name)), vertex_(std::move(vertex)), fragment_(std::move(fragment)) {}
    const std::string& getName() const { return name_; }
    const std::string& getVertexSource() const { return vertex_; }
    const std::string& getFragmentSource() const { return fragment_; }

  private:
    std::string name_;
    std::string vertex_;
    std::string fragment_;
};

using ProgramPtr = std::shared_ptr<Program>;

using Vec4 = std::array<float, 4>;
using Mat4 = std::array<float, 16>;
using UniformValue = std::variant<float, Vec4, Mat4, std::vector<float>>;

class ProgramState {
  public:
    static std::shared_ptr<ProgramState> create(ProgramPtr program);
    explicit ProgramState(ProgramPtr program) : program_(std::move(program)) {}

    const ProgramPtr& getProgram() const { return program_; }
    void setUniform(const std::string& name, UniformValue value) {
        uniforms_[name] = std::move(value);
    }
    const UniformValue* getUniform(const std::string& name) const;
    const std::map<std::string, UniformValue>& getUniforms() const { return uniforms_; }

    // A 4 x 5 colour matrix (row-major, 20 values) the renderer applies to the colours drawn.
    void setColorMatrix(std::vector<float> m) { colorMatrix_ = std::move(m); }
    const std::vector<float>* getColorMatrix() const {
        return colorMatrix_.size() == 20 ? &colorMatrix_ : nullptr;
    }

    std::shared_ptr<ProgramState> clone() const { return std::make_shared<ProgramState>(*this); }

  private:
    ProgramPtr program_;
    std::map<std::string, UniformValue> uniforms_;
    std::vector<float> colorMatrix_;
};

using ProgramStatePtr = std::shared_ptr<ProgramState>;

class ProgramCache {
  public:
    static ProgramCache& getInstance();

    void addProgram(const ProgramPtr& program, const std::string& key);
    // The program under the key, or null.
    ProgramPtr getProgram(const std::string& key) const;
    void removeProgram(const std::string& key);

  private:
    ProgramCache();
    std::map<std::string, ProgramPtr> programs_;
};

}  // namespace eng
