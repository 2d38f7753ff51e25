// The section view's material commands (Set Material All, Set Material For
// Selected and the context menu's Set Material, Edit Materials) as one group
// over the view's services.
#pragma once

#include "lorimant/view/CommandServices.h"

class MaterialCommands {
 public:
  explicit MaterialCommands(const CommandServices& services) : m_services(services) {}

  // Set Material All: refused ("Set Material") while the root or the
  // current sub-section holds a mesh; else the material chosen goes to the
  // current sub-section, those below it and their shapes but the holes,
  // journalled "xscn.ApplyMaterialToAll".
  void setMaterialAll();
  // Set Material For Selected (and the context menu's Set Material): the
  // same refusal; a material of another unit system than the document's is
  // refused ("Material Settings"); else each picked shape, or a profile
  // piece's sub-section once, takes it, journalled "xscn.ApplyMaterial".
  void setMaterialSelected();
  // Edit Materials: the material manager on the model's database ("SQL
  // error" when the database cannot be opened), then a rebuild.
  void editMaterials();

 private:
  CommandServices m_services;
};
