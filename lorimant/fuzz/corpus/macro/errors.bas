xscn.AddRectangle "root","R",2,1
xscn.Nothing 1,2
x = (1 + 
