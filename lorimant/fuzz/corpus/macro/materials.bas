xscn.CreateDatabase "m.sqldb"
xscn.ConnectDatabase "m.sqldb"
xscn.AddRectangle "root","R",2,1,0,0,0,1,0,1
xscn.DeleteAllMaterials
x = xscn.MaterialExists("alloy")
xscn.FetchMaterial "alloy"
