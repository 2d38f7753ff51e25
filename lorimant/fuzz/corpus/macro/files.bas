xscn.SetUnitSystem QHT_USCS
xscn.AddRectangle "root","R",2,1,0,0,0,1,0,1
xscn.AddDisk "root","D",1,3,3
xscn.Union "root"
xscn.ComputeGeomSectionProperties
xscn.WriteSectionProperties "p.xml","set"
xscn.ReadSectionProperties "p.xml"
v = xscn.GetFileSectionValue("set",1)
xscn.WriteIGES "s.igs"
xscn.ReadIGES "s.igs"
xscn.FileSave "d.qhscn"
xscn.ClearAll
xscn.FileOpen "d.qhscn"
xscn.Undo
xscn.Redo
