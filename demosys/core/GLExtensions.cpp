/*
 * Records what the current GL context offers. The constructor splits the extension string on
 * spaces into a name set and reads eight limits into the static fields. Required names are queued
 * with addToChecklist. The argument-free isSupported compares them with the set and keeps the
 * missing ones for getErrorMessage to list. A current context is needed, since both the names and
 * the limits come from it.
 */
#include "demosys/core/GLExtensions.h"

#include <GL/glew.h>

#include <iostream>

#include "demosys/core/KRVDemosys.h"
#include "krvutils/StringTokenizer.h"

int GLExtensions::MAX_VERTEX_ATTRIBS = 0;
int GLExtensions::MAX_VERTEX_UNIFORM_COMPONENTS = 0;
int GLExtensions::MAX_VARYING_FLOATS = 0;
int GLExtensions::MAX_VERTEX_TEXTURE_IMAGE_UNITS = 0;
int GLExtensions::MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0;
int GLExtensions::MAX_TEXTURE_COORDS = 0;
int GLExtensions::MAX_FRAGMENT_UNIFORM_COMPONENTS = 0;
int GLExtensions::MAX_TEXTURE_SIZE = 0;
int GLExtensions::MAX_VERTEX_SHADER_INSTRUCTIONS = 0;
int GLExtensions::MAX_FRAGMENT_LIGHTS = 0;

GLExtensions::GLExtensions() {
    const GLubyte* names = glGetString(GL_EXTENSIONS);
    // A null extension string becomes an empty one, so the set stays empty and every checklist
    // name is then reported missing.
    StringTokenizer tokens(names ? reinterpret_cast<const char*>(names) : "", " ");
    while (tokens.hasMoreTokens())
        supported[tokens.getNext()] = true;
    getImplementationIndependentAPIValues();
    KRVDemosys::glErrPrint("getImplementationIndependentAPIValues");
}

bool GLExtensions::isSupported(std::string name) {
    // Uses count rather than operator[], which would insert the name and make later queries report
    // it as present.
    return supported.count(name) != 0;
}

void GLExtensions::addToChecklist(std::string name) {
    checklist.push_back(std::move(name));
}

bool GLExtensions::isSupported() {
    // Cleared first so each call reports only the current gaps. Example: a checklist {A, B} with
    // only A reported leaves {B} and returns false.
    missing.clear();
    for (const std::string& name : checklist)
        if (!isSupported(name))
            missing.push_back(name);
    return missing.empty();
}

std::string GLExtensions::getErrorMessage() {
    std::string text = "Error: Your OpenGL implementation is missing the following extensions :\n";
    for (const std::string& name : missing)
        text += " - " + name + "\n";
    return text;
}

std::string GLExtensions::toString() {
    std::cout << "--- Implementation Independent API Values ---" << std::endl;
    // The last two limits are not queried here, so they show whatever they hold, which is 0 from
    // their definition.
    const std::pair<const char*, int> limits[] = {
        {"GL_MAX_VERTEX_ATTRIBS ................... ", MAX_VERTEX_ATTRIBS},
        {"GL_MAX_VERTEX_UNIFORM_COMPONENTS_ARB .... ", MAX_VERTEX_UNIFORM_COMPONENTS},
        {"GL_MAX_VARYING_FLOATS_ARB ............... ", MAX_VARYING_FLOATS},
        {"GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS_ARB ... ", MAX_VERTEX_TEXTURE_IMAGE_UNITS},
        {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS_ARB . ", MAX_COMBINED_TEXTURE_IMAGE_UNITS},
        {"GL_MAX_TEXTURE_COORDS_ARB ............... ", MAX_TEXTURE_COORDS},
        {"GL_MAX_FRAGMENT_UNIFORM_COMPONENTS_ARB .. ", MAX_FRAGMENT_UNIFORM_COMPONENTS},
        {"GL_MAX_TEXTURE_SIZE ..................... ", MAX_TEXTURE_SIZE},
        {"GL_MAX_VERTEX_SHADER_INSTRUCTIONS_EXT ... ", MAX_VERTEX_SHADER_INSTRUCTIONS},
        {"GL_MAX_FRAGMENT_LIGHTS_EXT .............. ", MAX_FRAGMENT_LIGHTS},
    };
    for (const auto& limit : limits)
        std::cout << limit.first << limit.second << std::endl;
    std::cout << "---------------------------------------------" << std::endl;

    std::string text;
    // The map iterates in ascending key order, so the names come out sorted rather than in the
    // driver's order.
    for (const auto& entry : supported)
        text += entry.first + " ";
    return text + "\n";
}

void GLExtensions::getImplementationIndependentAPIValues() {
    // A query the implementation rejects leaves its field unchanged and raises a GL error, which
    // the constructor then prints.
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &MAX_VERTEX_ATTRIBS);
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &MAX_VERTEX_UNIFORM_COMPONENTS);
    glGetIntegerv(GL_MAX_VARYING_FLOATS, &MAX_VARYING_FLOATS);
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &MAX_TEXTURE_COORDS);
    glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &MAX_FRAGMENT_UNIFORM_COMPONENTS);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &MAX_TEXTURE_SIZE);
}
