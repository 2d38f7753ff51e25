Option Explicit
Sub LorimantDemo
Dim group As String
Dim area As Double
Dim polygon As Object

xscn.SetUnitSystem QHT_SI

group = xscn.GroupCurrent

xscn.AddExtrudedT "root","T1",10,1,4,1.2,9,1.2,0.5,0.5,90,0,3,0,0,0,0
xscn.AddExtrudedL "root","L1",10,1,8,1.2,0.5,90,0,2,20,0,0,0

Set polygon = xscn.AddArbitraryShape ( "P1",1)
polygon.AddPoint -5,-3
polygon.AddPoint 35,-3
polygon.AddPoint 35,-1
polygon.AddPoint -5,-1
polygon.LinearFit "root"
Set polygon = Nothing

xscn.ComputeGeomSectionProperties
area = xscn.GetValue(SA_Area)

xscn.WriteSectionProperties "demo.xml","root"
xscn.WriteIGES "demo.igs"
xscn.FileSave "demo.qhscn"

Exit Sub
End Sub
