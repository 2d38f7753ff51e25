// Giving a material to shapes and sub-sections of a model, shared by the
// automation methods and the section view's material commands so that a
// command and the replay of its journal line leave the same model. Each
// adds the metal to the model's list of materials when the model has none
// of its name.
#pragma once

#include <memory>

class CMetal;
class CShapeAnalysis;
class CSubSection;
class CXSectionAnalysis;

// metal as a section of the current unit system uses it: refused
// (std::logic_error naming the material and the value) when E is not a
// positive number, a Poisson's ratio given lies outside (-1, 0.5] or a
// density given is below 0; a metal of the other unit system ("SIcm" or "USCSin") is
// a converted copy (kPa and psi, g/cm³ and lb/in³, cm and in); any other
// metal is metal itself.
std::shared_ptr<CMetal> SectionMaterial(const std::shared_ptr<CMetal>& metal);

// The shape takes metal (a hole too).
void GiveMaterialToShape(CXSectionAnalysis& model, CShapeAnalysis& shape, const std::shared_ptr<CMetal>& metal);
// Every shape of sub and of the sub-sections below it takes metal, the
// holes too unless solidOnly (ApplyMaterialToSubSection gives it to all).
void GiveMaterialToSubSection(CXSectionAnalysis& model, const CSubSection& sub, const std::shared_ptr<CMetal>& metal,
                              bool solidOnly = false);
// sub and every sub-section below it take metal (their unions' shapes),
// and so does every shape of them that is not a hole (ApplyMaterialToAll,
// Set Material All).
void GiveMaterialToAll(CXSectionAnalysis& model, CSubSection& sub, const std::shared_ptr<CMetal>& metal);

// A material of the database was edited: every metal of the model named
// like edited (the model's list, the shapes', the sub-sections' and the
// meshes') takes its values in place, so that each shape, sub-section and
// mesh using it has the new values; the properties and results are then
// out of date. Returns whether the model uses a metal of that name.
bool TakeEditedMaterial(CXSectionAnalysis& model, const CMetal& edited);
