/*
 * Builds named pairs of shader sources, holds uniform values for them and shares programs by key
 * through one cache. Sources are only searched as text here, not compiled. Failed creation and
 * failed lookup both give null.
 */
#include "engine/ui/Program.h"

#include "engine/base/FileUtils.h"

namespace eng {

namespace {

bool looksLikeProgram(const std::string& text) {
    // A plain substring search, enough to refuse an empty text.
    return text.find("main") != std::string::npos;
}

}  // namespace

ProgramPtr Program::createWithSource(const std::string& name, const std::string& vertex,
                                     const std::string& fragment) {
    if (!looksLikeProgram(vertex) || !looksLikeProgram(fragment)) return nullptr;
    return std::make_shared<Program>(name, vertex, fragment);
}

ProgramPtr Program::createWithFilenames(const std::string& vertexFile,
                                        const std::string& fragmentFile) {
    auto& files = FileUtils::getInstance();
    auto vertex = files.getStringFromFile(vertexFile);
    auto fragment = files.getStringFromFile(fragmentFile);
    if (!vertex || !fragment) return nullptr;
    // The fragment path becomes the program's name, so programs sharing a fragment file also share
    // a name.
    return createWithSource(fragmentFile, *vertex, *fragment);
}

std::shared_ptr<ProgramState> ProgramState::create(ProgramPtr program) {
    if (!program) return nullptr;
    return std::make_shared<ProgramState>(std::move(program));
}

const UniformValue* ProgramState::getUniform(const std::string& name) const {
    auto it = uniforms_.find(name);
    // Points into uniforms_, so it must not outlive this state.
    return it == uniforms_.end() ? nullptr : &it->second;
}

ProgramCache& ProgramCache::getInstance() {
    // Built on the first call, with the built-in programs already in it.
    static ProgramCache cache;
    return cache;
}

ProgramCache::ProgramCache() {
    static const char* kVertex = "void main() { gl_Position = a_position; }";
    static const char* kFragment = "void main() { gl_FragColor = v_color; }";
    // Both built-ins use the same sources and differ only in name and key.
    programs_[Program::kDefault] = std::make_shared<Program>(Program::kDefault, kVertex, kFragment);
    programs_[Program::kGray] = std::make_shared<Program>(Program::kGray, kVertex, kFragment);
}

void ProgramCache::addProgram(const ProgramPtr& program, const std::string& key) {
    // An existing entry under the key is replaced, while null leaves it alone.
    if (program) programs_[key] = program;
}

ProgramPtr ProgramCache::getProgram(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void ProgramCache::removeProgram(const std::string& key) {
    // Holders of the shared pointer keep their program. A removed built-in does not come back by
    // itself, since only the constructor adds it.
    programs_.erase(key);
}

}  // namespace eng
